// The text a copy of selected page text puts on the clipboard. The spans of a text layer stand
// side by side with nothing between them, and the items that were only white space have none: the
// browser's own copy ran the words of a line and the lines themselves together.

/** A selected part of one span: its text, the item it shows, its text layer and its box on screen. */
export interface CopiedPiece {
  text: string;
  item: number;
  layer: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/**
 * The pieces in reading order joined as they stand: a line break where the next piece starts a
 * new line (or page), a space where white space or a gap of a quarter of the line's height lay
 * between two pieces of a line.
 */
export function joinCopiedPieces(pieces: readonly CopiedPiece[]): string {
  let out = "";
  pieces.forEach((p, i) => {
    const prev = pieces[i - 1];
    if (prev !== undefined) {
      const height = Math.max(1, Math.min(prev.bottom - prev.top, p.bottom - p.top));
      const sameLine = p.layer === prev.layer && Math.abs((p.top + p.bottom) / 2 - (prev.top + prev.bottom) / 2) < height / 2;
      if (!sameLine) out += "\n";
      else if (p.item > prev.item + 1 || p.left - prev.right > height / 4) out += /\s$/.test(out) || /^\s/.test(p.text) ? "" : " ";
    }
    out += p.text;
  });
  return out;
}

/** The selected parts of the text layers' spans within `range`, in the document's order. */
export function piecesInRange(range: Range, root: ParentNode): CopiedPiece[] {
  const layers = [...root.querySelectorAll(".vm-pdf-text-layer")];
  const pieces: CopiedPiece[] = [];
  layers.forEach((layer, index) => {
    for (const span of layer.querySelectorAll<HTMLElement>(":scope > span[data-item]")) {
      const text = span.firstChild;
      if (!(text instanceof Text) || !range.intersectsNode(text)) continue;
      const from = text === range.startContainer ? range.startOffset : 0;
      const to = text === range.endContainer ? range.endOffset : text.length;
      if (to <= from) continue;
      const box = span.getBoundingClientRect();
      pieces.push({ text: text.data.slice(from, to), item: Number(span.dataset.item), layer: index, left: box.left, right: box.right, top: box.top, bottom: box.bottom });
    }
  });
  return pieces;
}

/** Puts the joined text of a selection within the text layers on the clipboard; returns the undo. */
export function copyJoinedText(doc: Document): () => void {
  const copy = (e: ClipboardEvent) => {
    const selection = doc.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed || !e.clipboardData) return;
    const range = selection.getRangeAt(0);
    const start = range.startContainer instanceof Element ? range.startContainer : range.startContainer.parentElement;
    if (!start?.closest(".vm-pdf-text-layer")) return;
    const pieces = piecesInRange(range, doc);
    if (pieces.length === 0) return;
    e.clipboardData.setData("text/plain", joinCopiedPieces(pieces));
    e.preventDefault();
  };
  doc.addEventListener("copy", copy);
  return () => doc.removeEventListener("copy", copy);
}
