import { expect, test } from "vitest";
import { fileTracksChanges, keepTracking, trackingOf } from "./tracking";

const part = (path: string, xml: string) => ({ path, contentBase64: btoa(xml) });

test.each([
  { name: "docx recording changes", parts: [part("word/settings.xml", '<w:settings><w:trackRevisions/></w:settings>')], on: true },
  { name: "docx with recording off", parts: [part("word/settings.xml", '<w:settings><w:trackRevisions w:val="false"/></w:settings>')], on: false },
  { name: "docx without the setting", parts: [part("word/settings.xml", "<w:settings/>")], on: false },
  { name: "odt recording changes", parts: [part("settings.xml", '<config:config-item config:name="RecordChanges" config:type="boolean">true</config:config-item>')], on: true },
  { name: "odt not recording", parts: [part("settings.xml", '<config:config-item config:name="RecordChanges" config:type="boolean">false</config:config-item>')], on: false },
  { name: "no kept settings", parts: [], on: false },
])("a file tells whether it records changes: $name", ({ parts, on }) => {
  expect(fileTracksChanges(parts)).toBe(on);
});

test("a tab keeps its own tracking over what its file says", () => {
  const recording = [part("word/settings.xml", "<w:trackRevisions/>")];
  expect(trackingOf("tab-a", [])).toBe(false);
  keepTracking("tab-a", true);
  expect(trackingOf("tab-a", [])).toBe(true);
  keepTracking("tab-b", false);
  expect(trackingOf("tab-b", recording)).toBe(false);
});
