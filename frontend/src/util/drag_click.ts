// A press that carries the pointer away before its release is a drag, not a click. The browser
// still sends a click after it, to the element under both ends of the drag (often the surface
// behind what was dragged), and while the button is down it extends a text selection over whatever
// the pointer crosses. A gesture holds both back for the drags it is told of.

/** How far the pointer may wander (in CSS pixels) while a press still counts as a click. */
const SLOP_PX = 4;

interface At {
  clientX: number;
  clientY: number;
}

export interface DragClick {
  /** A press begins: remembers where. */
  press(e: At): void;
  /** A press that begins a drag: no text gets selected until the button is released. */
  holdSelection(doc?: Document): void;
  /** The button is released (or the pointer lost). */
  release(): void;
  /** Whether this click ends a press that travelled further than a click's slop; forgets the press. */
  endsDrag(e: At): boolean;
}

export function dragClick(slop = SLOP_PX): DragClick {
  let from: At | null = null;
  let unhold: (() => void) | null = null;
  const release = () => {
    unhold?.();
    unhold = null;
  };
  return {
    press(e) {
      from = { clientX: e.clientX, clientY: e.clientY };
    },
    holdSelection(doc = document) {
      release();
      const stop = (ev: Event) => ev.preventDefault();
      doc.addEventListener("selectstart", stop, true);
      // A release outside the window never reaches the page's own handlers.
      doc.addEventListener("pointerup", release, true);
      doc.getSelection()?.removeAllRanges();
      unhold = () => {
        doc.removeEventListener("selectstart", stop, true);
        doc.removeEventListener("pointerup", release, true);
      };
    },
    release,
    endsDrag(e) {
      const start = from;
      from = null;
      return start !== null && Math.hypot(e.clientX - start.clientX, e.clientY - start.clientY) > slop;
    },
  };
}
