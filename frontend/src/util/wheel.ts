// Strips that hide their scroll bar: a mouse wheel, which only moves up and down, scrolls them sideways.
import type { WheelEvent } from "react";

export function wheelSideways(e: WheelEvent<HTMLElement>): void {
  if (e.deltaX === 0 && e.deltaY !== 0) e.currentTarget.scrollLeft += e.deltaY;
}
