// The places of the search's query on the page shown, marked over its text while the search bar is
// open.
import { useStore } from "zustand";
import { boxToView } from "../ops/page_space";
import { searchRuns } from "../ops/page_text";
import { lineBoxes } from "../ops/text_boxes";
import type { RenderedPage } from "../render/page_render";
import { canvasMeasure } from "../render/measure";
import type { PdfController } from "../state/controller";

export function SearchMarks({ ctl, rendered, page, rotation }: { ctl: PdfController; rendered: RenderedPage | null; page: number; rotation: number }) {
  const open = useStore(ctl.view, (s) => s.searchOpen);
  const query = useStore(ctl.view, (s) => s.searchQuery);
  if (!open || rendered === null || rendered.page !== page) return null;
  const texts = new Map([[page - 1, { frame: rendered.frame, items: rendered.items }]]);
  const boxes = searchRuns(rendered.items, query).flatMap((place) =>
    lineBoxes(place.map((r) => ({ pageIndex: page - 1, ...r })), texts, canvasMeasure),
  );
  return (
    <div className="vm-pdf-search-marks" aria-hidden>
      {boxes.map((b, i) => {
        const v = boxToView(b, rotation);
        return (
          <div
            key={i}
            className="vm-pdf-search-mark"
            data-testid="pdf-search-mark"
            style={{ left: `${v.xNorm * 100}%`, top: `${v.yNorm * 100}%`, width: `${v.widthNorm * 100}%`, height: `${v.heightNorm * 100}%` }}
          />
        );
      })}
    </div>
  );
}
