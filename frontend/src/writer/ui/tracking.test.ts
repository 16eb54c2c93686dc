import { expect, test } from "vitest";
import { fileTracksChanges, keepTracking, trackingOf, withTracking } from "./tracking";
import { keptPartText } from "../ops/kept_parts";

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

const lo = (item: string) =>
  `<office:document-settings><office:settings><config:config-item-set config:name="ooo:configuration-settings">${item}</config:config-item-set></office:settings></office:document-settings>`;

test.each([
  { name: "a new document", parts: [] },
  { name: "Word's settings", parts: [part("word/settings.xml", "<w:settings><w:zoom w:percent=\"100\"/><w:proofState/><w:defaultTabStop w:val=\"720\"/><w:compat/></w:settings>")] },
  { name: "settings already recording", parts: [part("word/settings.xml", "<w:settings><w:trackRevisions w:val=\"false\"/><w:compat/></w:settings>")] },
  { name: "LibreOffice's settings", parts: [part("settings.xml", lo('<config:config-item config:name="RecordChanges" config:type="boolean">false</config:config-item>'))] },
  { name: "LibreOffice's settings without the item", parts: [part("settings.xml", lo(""))] },
])("turning recording on and off is written in both families' settings: $name", ({ parts }) => {
  const on = withTracking(parts, true);
  expect(fileTracksChanges(on)).toBe(true);
  const docx = keptPartText(on, "word/settings.xml")!;
  expect(docx.match(/<w:trackRevisions/g)).toHaveLength(1);
  // Word refuses settings out of their order: recording comes before the tab stops and compatibility.
  for (const later of ["<w:defaultTabStop", "<w:compat"]) if (docx.includes(later)) expect(docx.indexOf("<w:trackRevisions")).toBeLessThan(docx.indexOf(later));
  expect(keptPartText(on, "settings.xml")).toMatch(/config:name="RecordChanges" config:type="boolean">true</);
  const off = withTracking(on, false);
  expect(fileTracksChanges(off)).toBe(false);
  expect(keptPartText(off, "word/settings.xml")).not.toContain("trackRevisions");
  expect(keptPartText(off, "settings.xml")).toMatch(/RecordChanges" config:type="boolean">false</);
});

test("a document that never recorded gets no settings parts", () => {
  expect(withTracking([], false)).toEqual([]);
});
