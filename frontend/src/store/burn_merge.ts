// A burn takes a while; the user may go on editing meanwhile. Its result is laid under the newer
// document instead of replacing it, as long as the new file still says what the user now wants.
import { isRedaction, type PdfAnnotation, type PdfDocumentState } from "../model";

const boxKey = (a: PdfAnnotation) => JSON.stringify([a.id, a.pageIndex, a.xNorm, a.yNorm, a.widthNorm, a.heightNorm]);

/**
 * `current` with the burnt file of `before` under it: the boxes burnt in leave its list, its
 * other members stay as they are now. Null when the burnt file no longer fits `current`: its file
 * was replaced, or a burnt box was since moved, resized or removed (burning it would cover what
 * the user uncovered). Boxes added meanwhile stay, still to be burnt.
 */
export function mergeBurn(before: PdfDocumentState, burnt: PdfDocumentState, current: PdfDocumentState): PdfDocumentState | null {
  if (current === before) return burnt;
  if (current.pdfBase64 !== before.pdfBase64) return null;
  if (burnt === before) return current;
  const keep = new Set(burnt.annotations.map(boxKey));
  const burntBoxes = new Set(before.annotations.filter((a) => isRedaction(a) && !keep.has(boxKey(a))).map(boxKey));
  const now = new Set(current.annotations.map(boxKey));
  for (const key of burntBoxes) if (!now.has(key)) return null;
  return {
    ...current,
    pdfBase64: burnt.pdfBase64,
    pageCount: burnt.pageCount,
    annotations: current.annotations.filter((a) => !(isRedaction(a) && burntBoxes.has(boxKey(a)))),
    signatures: burnt.signatures,
  };
}
