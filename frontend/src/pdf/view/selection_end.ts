// While text is selected by dragging, the pointer often passes over the page between the text's
// spans: past a line's end, between lines, beside a short line. Over the bare text layer the browser
// puts the selection's end somewhere of its own (back at the start, or on through the rest of the
// window) instead of where the text ran out. An empty element under the spans, kept just after the
// span that holds the selection's end (before it when selecting backwards), takes the pointer there
// instead, so the end stays at the last text the pointer reached.

const SELECTING = "selecting";

/** Keeps `layer`'s selection end by its last text while a drag selects; returns the undo. */
export function holdSelectionEnd(layer: HTMLElement): () => void {
  const doc = layer.ownerDocument;
  const view = doc.defaultView;
  const end = doc.createElement("div");
  end.className = "vm-pdf-text-end";
  layer.append(end);

  const start = (e: PointerEvent) => {
    if (e.button !== 0) return;
    layer.classList.add(SELECTING);
    const span = e.target instanceof Element ? e.target.closest("span") : null;
    if (span?.parentElement === layer) layer.insertBefore(end, span.nextSibling);
  };
  const stop = () => {
    layer.classList.remove(SELECTING);
    layer.append(end);
  };
  const follow = () => {
    if (!layer.classList.contains(SELECTING)) return;
    const selection = doc.getSelection();
    const focus = selection?.focusNode;
    if (!selection || !focus || selection.rangeCount === 0) return;
    const span = (focus instanceof Element ? focus : focus.parentElement)?.closest("span");
    if (!span || span.parentElement !== layer) return;
    const range = selection.getRangeAt(0);
    const backwards = !range.collapsed && range.startContainer === focus && range.startOffset === selection.focusOffset;
    layer.insertBefore(end, backwards ? span : span.nextSibling);
  };

  layer.addEventListener("pointerdown", start);
  view?.addEventListener("pointerup", stop);
  view?.addEventListener("pointercancel", stop);
  view?.addEventListener("blur", stop);
  doc.addEventListener("selectionchange", follow);
  return () => {
    layer.removeEventListener("pointerdown", start);
    view?.removeEventListener("pointerup", stop);
    view?.removeEventListener("pointercancel", stop);
    view?.removeEventListener("blur", stop);
    doc.removeEventListener("selectionchange", follow);
    end.remove();
  };
}
