// The text selected on the pages, as runs of characters of their text items: what Highlight and
// Redact mark when something is selected.
import type { TextPick } from "../ops/text_boxes";

/** Characters [start, end) of a span's text node that lie in the range. */
function pickedChars(range: Range, text: Text): [number, number] {
  const len = text.length;
  const start = range.comparePoint(text, 0) >= 0 ? 0 : range.startContainer === text ? range.startOffset : len;
  const end = range.comparePoint(text, len) <= 0 ? len : range.endContainer === text ? range.endOffset : 0;
  return [start, end];
}

/** The selected characters of the text layers under `root`, by page and item; empty without a selection. */
export function selectedPicks(root: ParentNode = document, selection: Selection | null = typeof window === "undefined" ? null : window.getSelection()): TextPick[] {
  if (!selection || selection.isCollapsed || selection.rangeCount === 0) return [];
  const spans = [...root.querySelectorAll<HTMLElement>(".vm-pdf-text-layer span[data-item]")];
  const picks: TextPick[] = [];
  for (let r = 0; r < selection.rangeCount; r++) {
    const range = selection.getRangeAt(r);
    for (const span of spans) {
      const text = span.firstChild;
      if (!(text instanceof Text) || !range.intersectsNode(span)) continue;
      const page = Number(span.closest<HTMLElement>("[data-page]")?.dataset.page);
      if (!Number.isInteger(page) || page < 1) continue;
      const [start, end] = pickedChars(range, text);
      if (end > start) picks.push({ pageIndex: page - 1, item: Number(span.dataset.item), start, end });
    }
  }
  return picks;
}

export function clearSelection(): void {
  window.getSelection()?.removeAllRanges();
}

/** Whether the window holds a selection of some text (anywhere). */
export function hasSelection(selection: Selection | null = typeof window === "undefined" ? null : window.getSelection()): boolean {
  return selection !== null && !selection.isCollapsed && selection.toString() !== "";
}

/** Selects the text of the page shown (the left one of two); nothing where no page text is laid out. */
export function selectPageText(root: ParentNode = document, selection: Selection | null = window.getSelection()): void {
  if (selection === null) return;
  selection.removeAllRanges();
  const layer = root.querySelector(".vm-pdf-text-layer");
  if (layer === null || layer.textContent === "") return;
  const range = document.createRange();
  range.selectNodeContents(layer);
  selection.addRange(range);
}
