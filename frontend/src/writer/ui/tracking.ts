// Whether a text tab records changes is a property of its document: kept while its tab is open
// (the editor itself is made anew when the tab comes back), and read from the file's own settings.
import type { PassthroughPart } from "../../model";
import { keptPartText } from "../ops/kept_parts";

const byTab = new Map<string, boolean>();

/** Whether the file was saved recording changes: docx's trackRevisions, LibreOffice's RecordChanges. */
export function fileTracksChanges(parts: readonly PassthroughPart[]): boolean {
  const docx = keptPartText(parts, "word/settings.xml");
  if (docx !== null) {
    const m = /<w:trackRevisions\b[^>]*>/.exec(docx);
    return m !== null && !/w:val="(?:false|0|off)"/.test(m[0]);
  }
  const odt = keptPartText(parts, "settings.xml");
  return odt !== null && /config:name="RecordChanges"[^>]*>\s*true\s*</.test(odt);
}

export function trackingOf(tabId: string, parts: readonly PassthroughPart[]): boolean {
  return byTab.get(tabId) ?? fileTracksChanges(parts);
}

export function keepTracking(tabId: string, on: boolean): void {
  byTab.set(tabId, on);
}
