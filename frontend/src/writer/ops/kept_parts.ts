// The text of parts a read file keeps beside its document (its style sheet, its settings).
import type { PassthroughPart } from "../../model";

/** The decoded text of the kept part at `path`; null when there is none or it does not decode. */
export function keptPartText(parts: readonly PassthroughPart[], path: string): string | null {
  const part = parts.find((p) => p.path === path);
  if (!part) return null;
  try {
    return new TextDecoder().decode(Uint8Array.from(atob(part.contentBase64.trim()), (c) => c.charCodeAt(0)));
  } catch {
    return null;
  }
}

/** The kept style sheet: a docx one, else an OpenDocument one. */
export function keptStyleSheet(parts: readonly PassthroughPart[]): { odf: boolean; xml: string } | null {
  const docx = keptPartText(parts, "word/styles.xml");
  if (docx !== null) return { odf: false, xml: docx };
  const odf = keptPartText(parts, "styles.xml");
  return odf === null ? null : { odf: true, xml: odf };
}

/** The parts with the one at `path` holding `xml` (added at the end when there was none). */
export function withKeptPartText(parts: readonly PassthroughPart[], path: string, xml: string): PassthroughPart[] {
  const bytes = new TextEncoder().encode(xml);
  let binary = "";
  for (const b of bytes) binary += String.fromCharCode(b);
  const part = { path, contentBase64: btoa(binary) };
  const at = parts.findIndex((p) => p.path === path);
  return at < 0 ? [...parts, part] : parts.map((p, i) => (i === at ? part : p));
}
