// Transparent, selectable text over a page: one span per text item, raised by its font's ascent,
// turned with its baseline and stretched to the item's own advance, so a selection covers what
// it shows.
import { useEffect, useRef } from "react";
import type { TextRun } from "../render/page_render";
import { holdSelectionEnd } from "./selection_end";

export function TextLayer({ runs }: { runs: readonly TextRun[] }) {
  const layer = useRef<HTMLDivElement>(null);
  useEffect(() => (layer.current ? holdSelectionEnd(layer.current) : undefined), []);
  return (
    <div className="vm-pdf-text-layer" data-testid="pdf-text-layer" ref={layer}>
      {runs.map((run) => (
        <span
          key={run.item}
          data-item={run.item}
          style={{
            left: run.left,
            top: run.top,
            fontSize: run.fontSize,
            fontFamily: run.fontFamily,
            transform: `rotate(${run.angle}deg) translateY(-${run.ascent}em) scaleX(${run.scaleX})`,
          }}
        >
          {run.text}
        </span>
      ))}
    </div>
  );
}
