// Strips that hide their scroll bar: a mouse wheel, which only moves up and down, scrolls them
// sideways. Ctrl with the wheel zooms a document, as in the desktop office programs.
import type { WheelEvent as ReactWheelEvent } from "react";

export function wheelSideways(e: ReactWheelEvent<HTMLElement>): void {
  if (e.deltaX === 0 && e.deltaY !== 0) e.currentTarget.scrollLeft += e.deltaY;
}

/** How far Ctrl+wheel must push to zoom one step: less than a notch of any mouse wheel. */
export const WHEEL_ZOOM_PX = 40;

/**
 * Ctrl+wheel: the push gathers (a touchpad's pinch comes in small pieces) and zooms one step once
 * it reaches WHEEL_ZOOM_PX, in when pushed up; a push the other way starts over.
 */
export function wheelZoom(pending: number, deltaY: number): { step: -1 | 0 | 1; pending: number } {
  if (deltaY === 0) return { step: 0, pending };
  const total = Math.sign(pending) === Math.sign(deltaY) ? pending + deltaY : deltaY;
  if (Math.abs(total) < WHEEL_ZOOM_PX) return { step: 0, pending: total };
  return { step: total < 0 ? 1 : -1, pending: 0 };
}

/** The wheel's push in pixels, whichever unit the event counts in. */
export function wheelPixels(e: WheelEvent, pageHeight: number): number {
  return e.deltaY * (e.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? pageHeight : 1);
}

/**
 * Has Ctrl+wheel over `el` zoom instead of scroll: `zoom(1)` a step in, `zoom(-1)` out. Listens in
 * the capture phase so that the document's own wheel handling never sees it; answers the clean-up.
 */
export function zoomOnCtrlWheel(el: HTMLElement, zoom: (step: 1 | -1) => void): () => void {
  let pending = 0;
  const onWheel = (e: WheelEvent) => {
    if (!e.ctrlKey && !e.metaKey) return;
    e.preventDefault();
    e.stopPropagation();
    const next = wheelZoom(pending, wheelPixels(e, el.clientHeight));
    pending = next.pending;
    if (next.step !== 0) zoom(next.step);
  };
  el.addEventListener("wheel", onWheel, { capture: true, passive: false });
  return () => el.removeEventListener("wheel", onWheel, { capture: true });
}
