// Which ends of a sideways-scrolling strip hide controls: the ribbon shows an arrow at each, since
// a strip without a scroll bar gives no other sign that there is more.
import { useCallback, useEffect, useState, type RefObject } from "react";

export interface HiddenEnds {
  start: boolean;
  end: boolean;
}

/** Less than a pixel of overflow is rounding, not a hidden control. */
const EPSILON_PX = 1;

export function hiddenEnds(scrollLeft: number, clientWidth: number, scrollWidth: number): HiddenEnds {
  return {
    start: scrollLeft > EPSILON_PX,
    end: scrollLeft + clientWidth < scrollWidth - EPSILON_PX,
  };
}

/** How far one press of an end arrow scrolls: most of a view, so a group cut at the edge shows whole. */
export function arrowStep(clientWidth: number): number {
  return Math.max(40, Math.round(clientWidth * 0.8));
}

const NONE: HiddenEnds = { start: false, end: false };

/** The hidden ends of the element, kept up to date as it scrolls, resizes or changes content. */
export function useHiddenEnds(ref: RefObject<HTMLElement | null>, active: boolean): HiddenEnds {
  const [ends, setEnds] = useState<HiddenEnds>(NONE);
  const measure = useCallback(() => {
    const el = ref.current;
    const next = el === null ? NONE : hiddenEnds(el.scrollLeft, el.clientWidth, el.scrollWidth);
    setEnds((prev) => (prev.start === next.start && prev.end === next.end ? prev : next));
  }, [ref]);
  useEffect(() => {
    const el = ref.current;
    if (!active || el === null) {
      setEnds(NONE);
      return;
    }
    measure();
    el.addEventListener("scroll", measure, { passive: true });
    const resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resize?.observe(el);
    // Another tab's controls replace the children without resizing the strip itself.
    const changes = typeof MutationObserver === "undefined" ? null : new MutationObserver(measure);
    changes?.observe(el, { childList: true, subtree: true });
    return () => {
      el.removeEventListener("scroll", measure);
      resize?.disconnect();
      changes?.disconnect();
    };
  }, [ref, active, measure]);
  return ends;
}
