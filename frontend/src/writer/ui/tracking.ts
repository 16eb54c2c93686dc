// Whether a text tab records changes is a property of its document: kept while its tab is open
// (the editor itself is made anew when the tab comes back), and read from the file's own settings.
import type { PassthroughPart } from "../../model";
import { keptPartText, withKeptPartText } from "../ops/kept_parts";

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

const DOCX_TRACKING = /<w:trackRevisions\b[^>]*?(?:\/>|>[\s\S]*?<\/w:trackRevisions>)/g;
// Settings that come after trackRevisions in a docx settings part: Word refuses one out of order.
const DOCX_AFTER_TRACKING =
  /<w:(?:doNotTrackMoves|doNotTrackFormatting|documentProtection|autoFormatOverride|styleLockTheme|styleLockQFSet|defaultTabStop|autoHyphenation|consecutiveHyphenLimit|hyphenationZone|doNotHyphenateCaps|showEnvelope|summaryLength|clickAndTypeStyle|defaultTableStyle|evenAndOddHeaders|bookFold\w*|drawingGrid\w*|display\w*DrawingGridEvery|doNotUseMarginsForDrawingGridOrigin|doNotShadeFormData|noPunctuationKerning|characterSpacingControl|printTwoOnOne|strictFirstAndLastChars|noLineBreaks\w*|savePreviewPicture|doNotValidateAgainstSchema|saveInvalidXml|ignoreMixedContent|alwaysShowPlaceholderText|doNotDemarcateInvalidXml|saveXmlDataOnly|useXSLTWhenSaving|saveThroughXslt|showXMLTags|alwaysMergeEmptyNamespace|updateFields|hdrShapeDefaults|footnotePr|endnotePr|compat|docVars|rsids|attachedSchema|themeFontLang|clrSchemeMapping|doNotIncludeSubdocsInStats|doNotAutoCompressPictures|forceUpgrade|captions|readModeInkLockDown|smartTagType|shapeDefaults|doNotEmbedSmartTags|decimalSymbol|listSeparator)[\s/>]|<m:mathPr\b|<sl:schemaLibrary\b|<w1[45]:|<\/w:settings>/;
const DOCX_SETTINGS =
  '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"></w:settings>';

function docxSettingsTracking(xml: string, on: boolean): string {
  const off = xml.replace(DOCX_TRACKING, "");
  if (!on) return off;
  const at = off.search(DOCX_AFTER_TRACKING);
  return at < 0 ? off : off.slice(0, at) + "<w:trackRevisions/>" + off.slice(at);
}

const ODF_RECORDING = /<config:config-item\b[^>]*config:name="RecordChanges"[^>]*>[^<]*<\/config:config-item>/g;
const ODF_SETTINGS =
  '<?xml version="1.0" encoding="UTF-8"?>\n<office:document-settings xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3"><office:settings></office:settings></office:document-settings>';
const ODF_ITEM = (on: boolean) => `<config:config-item config:name="RecordChanges" config:type="boolean">${on}</config:config-item>`;

function odfSettingsTracking(xml: string, on: boolean): string {
  if (xml.search(ODF_RECORDING) >= 0) return xml.replace(ODF_RECORDING, ODF_ITEM(on));
  const set = /<config:config-item-set\b[^>]*config:name="ooo:configuration-settings"[^>]*>/.exec(xml);
  if (set) return xml.slice(0, set.index + set[0].length) + ODF_ITEM(on) + xml.slice(set.index + set[0].length);
  const end = xml.lastIndexOf("</office:settings>");
  if (end < 0) return xml;
  const item = `<config:config-item-set config:name="ooo:configuration-settings">${ODF_ITEM(on)}</config:config-item-set>`;
  return xml.slice(0, end) + item + xml.slice(end);
}

/**
 * The kept parts saying whether the document records changes, in both families' settings so
 * that a save as either keeps it; a document without settings that does not record gets none.
 */
export function withTracking(parts: readonly PassthroughPart[], on: boolean): PassthroughPart[] {
  const docx = keptPartText(parts, "word/settings.xml");
  const odt = keptPartText(parts, "settings.xml");
  let out = [...parts];
  if (docx !== null || on) out = withKeptPartText(out, "word/settings.xml", docxSettingsTracking(docx ?? DOCX_SETTINGS, on));
  if (odt !== null || on) out = withKeptPartText(out, "settings.xml", odfSettingsTracking(odt ?? ODF_SETTINGS, on));
  return out;
}

export function trackingOf(tabId: string, parts: readonly PassthroughPart[]): boolean {
  return byTab.get(tabId) ?? fileTracksChanges(parts);
}

export function keepTracking(tabId: string, on: boolean): void {
  byTab.set(tabId, on);
}
