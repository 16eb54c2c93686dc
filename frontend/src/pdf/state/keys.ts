// The view's keys, listened to on the window: ignored while typing in a field or a note on the
// page, except the search toggle; letter keys only without a modifier, and none while text is
// selected (a key pressed then is meant for the selection, never a command).
import { annotatedPages, clampPage, keyZoom, rotateBy, stepAnnotatedPage, zoomIn, zoomOut } from "../ops/view_math";
import { addQuick } from "../tools/annotate";
import { hasSelection, selectPageText } from "../tools/selection";
import type { PdfController } from "./controller";
import { viewModes } from "./view_store";

export function toggleStar(ctl: PdfController): void {
  ctl.view.setState((s) => {
    const starred = new Set(s.starred);
    if (starred.has(s.page)) starred.delete(s.page);
    else starred.add(s.page);
    return { starred };
  });
}

/** Handles one key press; true when the view used it. */
export function handleKey(ctl: PdfController, e: Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey" | "target">): boolean {
  const view = ctl.view;
  if ((e.metaKey || e.ctrlKey) && e.key.toLowerCase() === "f" && !e.altKey) {
    view.setState((s) => ({ searchOpen: !s.searchOpen }));
    return true;
  }
  // Ctrl with +, - or 0 zooms the page, as in any PDF reader; the desktop's webview zooms nothing.
  if ((e.metaKey || e.ctrlKey) && !e.altKey) {
    const zoom = keyZoom(e.key, view.getState().zoom);
    if (zoom !== null) {
      view.setState({ zoom });
      return true;
    }
  }
  const target = e.target as HTMLElement | null;
  if (target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT" || target.isContentEditable)) return false;
  // Select all means the page's text, not the buttons and labels around it.
  if ((e.metaKey || e.ctrlKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === "a") {
    selectPageText();
    return true;
  }
  if (e.metaKey || e.ctrlKey || e.altKey) return false;
  if (e.key !== "Escape" && hasSelection()) return false;
  const s = view.getState();
  // A note just placed takes the typing, even before its field has the focus (the scrolling column
  // has no field for it).
  if (s.editingId !== null && !s.continuous && ctl.doc().annotations.some((a) => a.id === s.editingId)) return false;
  const step = s.twoPage ? 2 : 1;
  const key = e.key;
  const lower = key.toLowerCase();
  const go = (n: number) => view.setState({ page: clampPage(n, s.total) });
  if (key === "ArrowRight" || key === "PageDown") go(s.page + step);
  else if (key === "ArrowLeft" || key === "PageUp") go(s.page - step);
  else if (key === "Home") go(1);
  else if (key === "End") go(s.total);
  else if (key === "+" || key === "=") view.setState({ zoom: zoomIn(s.zoom) });
  else if (key === "-") view.setState({ zoom: zoomOut(s.zoom) });
  else if (key === "0") view.setState({ zoom: 1 });
  else if (lower === "f") view.setState({ zoom: 1.25 });
  else if (lower === "h") addQuick(ctl, "highlight");
  else if (lower === "m") addQuick(ctl, "stickyNote");
  else if (lower === "t") addQuick(ctl, "textBox");
  else if (lower === "r") view.setState({ rotation: rotateBy(s.rotation, e.shiftKey ? 270 : 90) });
  else if (lower === "w") view.setState(viewModes.twoPage(s));
  else if (lower === "i") view.setState({ inkMode: !s.inkMode });
  else if (lower === "s") toggleStar(ctl);
  else if (lower === "n") view.setState(viewModes.night(s));
  else if (lower === "e") view.setState(viewModes.sepia(s));
  else if (lower === "g") view.setState({ grid: !s.grid });
  else if (key === "]" || key === "[") {
    const next = stepAnnotatedPage(annotatedPages(ctl.doc().annotations, s.total), s.page, key === "]");
    if (next !== null) go(next);
  } else if (key === "?") view.setState({ shortcutsOpen: !s.shortcutsOpen });
  else if (key === "Escape") {
    view.setState({ shortcutsOpen: false });
    return false;
  } else return false;
  return true;
}
