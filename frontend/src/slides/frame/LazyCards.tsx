// A scrolling grid of equal cards, as many per row as fit, that mounts only the rows in view (a
// sorter of two thousand slides would otherwise draw every slide at once).
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";

interface LazyCardsProps {
  count: number;
  /** Height of a card with its caption, in pixels. */
  cardHeight: number;
  minWidth: number;
  gap?: number;
  maxHeight?: string;
  render: (index: number) => ReactNode;
  testId?: string;
}

export function LazyCards({ count, cardHeight, minWidth, gap = 12, maxHeight = "70vh", render, testId }: LazyCardsProps) {
  const box = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ width: 0, height: 0, top: 0 });
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () => setView({ width: el.clientWidth, height: el.clientHeight, top: el.scrollTop });
    measure();
    el.addEventListener("scroll", measure, { passive: true });
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      el.removeEventListener("scroll", measure);
      observer?.disconnect();
    };
  }, []);
  // Before the first measurement (or where nothing is laid out) assume a modest window.
  const width = view.width > 0 ? view.width : 1000;
  const height = view.height > 0 ? view.height : 800;
  const columns = Math.max(1, Math.floor((width + gap) / (minWidth + gap)));
  const rowHeight = cardHeight + gap;
  const rows = Math.ceil(count / columns);
  const firstRow = Math.max(0, Math.floor(view.top / rowHeight) - 1);
  const lastRow = Math.min(rows - 1, Math.ceil((view.top + height) / rowHeight) + 1);
  const cards: ReactNode[] = [];
  for (let r = firstRow; r <= lastRow; r++) {
    for (let c = 0; c < columns; c++) {
      const i = r * columns + c;
      if (i >= count) break;
      const cardWidth = `calc((100% - ${(columns - 1) * gap}px) / ${columns})`;
      cards.push(
        <div key={i} style={{ position: "absolute", top: r * rowHeight, left: `calc(${c} * (${cardWidth} + ${gap}px))`, width: cardWidth, height: cardHeight }}>
          {render(i)}
        </div>,
      );
    }
  }
  return (
    <div ref={box} data-testid={testId} style={{ overflowY: "auto", maxHeight, position: "relative", flex: 1, minHeight: 0 }}>
      <div style={{ position: "relative", height: Math.max(0, rows * rowHeight - gap) }}>{cards}</div>
    </div>
  );
}
