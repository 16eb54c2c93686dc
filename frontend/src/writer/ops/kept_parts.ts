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
