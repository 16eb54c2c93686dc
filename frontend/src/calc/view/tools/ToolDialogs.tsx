// The open dialog of the formats and data tools, wired to the editor's operations.
import { useStore } from "zustand";
import type { Sheet } from "../../../model";
import { a1Text } from "../../ops/a1";
import { entryAt } from "../../ops/cell_index";
import type { Controller } from "../../state/controller";
import { fillSeries } from "../../tools/fill_series";
import { multiSortRows } from "../../tools/sort";
import { ColumnFilterModal } from "./ColumnFilterModal";
import { FillSeriesModal } from "./FillSeriesModal";
import { MultiSortModal } from "./MultiSortModal";

export function ToolDialogs({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const view = ctl.view;
  const dialog = useStore(view, (s) => s.dialog);
  const anchor = useStore(view, (s) => s.anchor);
  const columnFilters = useStore(view, (s) => s.columnFilters);
  const close = () => view.setState({ dialog: null });
  switch (dialog) {
    case "colFilter":
      return (
        <ColumnFilterModal
          key={anchor.col}
          sheet={sheet}
          col={anchor.col}
          activeAllowed={columnFilters[anchor.col] ?? null}
          onApply={(col, list) =>
            view.setState((s) => {
              const next: Record<number, readonly string[]> = { ...s.columnFilters };
              if (list === null) delete next[col];
              else next[col] = list;
              return { columnFilters: next };
            })
          }
          onClose={close}
        />
      );
    case "multiSort":
      return (
        <MultiSortModal
          sheet={sheet}
          defaultCol={anchor.col}
          onApply={(keys, hasHeader) => {
            const current = ctl.sheet();
            const next = multiSortRows(current, keys, hasHeader);
            if (next !== current) void ctl.commitSheet(next);
            ctl.toast("success", "calc.multiSortDone");
            close();
          }}
          onClose={close}
        />
      );
    case "fillSeries": {
      const e = entryAt(sheet.cells, anchor.row, anchor.col);
      return (
        <FillSeriesModal
          startCoord={a1Text(anchor.row, anchor.col)}
          defaultStartNum={e?.value.type === "number" ? e.value.v : 1}
          onApply={(options) => {
            if (ctl.refuseProtected()) return;
            const r = fillSeries(ctl.sheet(), anchor.row, anchor.col, options);
            void ctl.commitSheet(r.sheet);
            ctl.toast("success", "calc.fillSeriesDone", { count: r.filledCount });
          }}
          onClose={close}
        />
      );
    }
    default:
      return null;
  }
}
