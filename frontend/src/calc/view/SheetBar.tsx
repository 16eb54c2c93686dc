// The strip under the grid: one tab per shown sheet with its operations, the switcher (hidden sheets
// too), status badges, tab colours and the zoom select.
import { memo, useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { ChevronLeft, ChevronRight, Copy, Pencil, Plus, Trash2 } from "lucide-react";
import { useStore } from "zustand";
import type { Sheet, Workbook } from "../../model";
import { cellCount } from "../ops/cell_list";
import { activeIndex } from "../ops/commit";
import { addSheet, deleteSheet, duplicateSheet, moveSheet, renameSheet } from "../ops/sheets";
import type { Controller } from "../state/controller";
import { unhideAll } from "../actions/unhide_all";
import { runAction } from "../actions/types";
import { wheelSideways } from "../../util/wheel";

const TAB_COLOURS = ["#0e6785", "#0d8a78", "#d97706", "#dc2626", "#7c3aed"];
const ZOOMS = [75, 85, 100, 115, 125, 150];

/** The zoom of the list a step in (1) or out (-1) from `zoom`; the list's end stays. */
export function zoomStep(zoom: number, step: 1 | -1): number {
  const pct = Math.round(zoom * 100);
  const next = step > 0 ? ZOOMS.find((z) => z > pct) : [...ZOOMS].reverse().find((z) => z < pct);
  return (next ?? pct) / 100;
}

interface SheetBarProps {
  ctl: Controller;
  workbook: Workbook;
  /** The active sheet's formula count, once its figures are read. */
  formulas: number | undefined;
}

/** What the bar shows of a sheet: an engine's answer, which changes only values, leaves it alike. */
function sameTab(a: Sheet, b: Sheet): boolean {
  return (
    a === b ||
    (a.id === b.id &&
      a.name === b.name &&
      a.state === b.state &&
      a.tabColor === b.tabColor &&
      a.freezeRows === b.freezeRows &&
      a.freezeCols === b.freezeCols &&
      (a.hiddenRows?.length ?? 0) === (b.hiddenRows?.length ?? 0) &&
      (a.hiddenCols?.length ?? 0) === (b.hiddenCols?.length ?? 0) &&
      cellCount(a) === cellCount(b))
  );
}

function sameBar(a: SheetBarProps, b: SheetBarProps): boolean {
  return (
    a.ctl === b.ctl &&
    a.formulas === b.formulas &&
    activeIndex(a.workbook) === activeIndex(b.workbook) &&
    a.workbook.sheets.length === b.workbook.sheets.length &&
    a.workbook.sheets.every((s, i) => sameTab(s, b.workbook.sheets[i]))
  );
}

export const SheetBar = memo(function SheetBar({ ctl, workbook, formulas }: SheetBarProps) {
  const { t } = useTranslation();
  const view = ctl.view;
  const renaming = useStore(view, (s) => s.renamingSheet);
  const renameText = useStore(view, (s) => s.renameText);
  const zoom = useStore(view, (s) => s.zoom);
  const filtered = useStore(view, (s) => s.filterQuery.trim() !== "" || Object.keys(s.columnFilters).length > 0);
  const active = activeIndex(workbook);
  const sheet = workbook.sheets[active];
  const many = workbook.sheets.length > 1;
  const hidden = (sheet.hiddenRows?.length ?? 0) + (sheet.hiddenCols?.length ?? 0);

  const finishRename = () => {
    const id = view.getState().renamingSheet;
    if (id === null) return;
    const result = renameSheet(ctl.workbook(), id, view.getState().renameText);
    view.setState({ renamingSheet: null });
    if (result.taken) ctl.toast("warning", "calc.sheetNameTaken", { name: view.getState().renameText.trim() });
    else if (result.workbook !== ctl.workbook()) ctl.onChange(result.workbook);
  };
  const startRename = (id: string, name: string) => view.setState({ renamingSheet: id, renameText: name });
  const small = { width: 22, height: 22 };
  const tabsRef = useRef<HTMLDivElement>(null);
  // A sheet chosen from the switcher (or moved) may sit beyond the strip's edge: bring its tab and
  // its tools in.
  useEffect(() => {
    tabsRef.current?.querySelector(".vm-sheet-tab.active")?.parentElement?.scrollIntoView?.({ block: "nearest", inline: "nearest" });
  }, [active, workbook.sheets.length]);

  return (
    <div className="vm-calc-sheetbar">
      <div className="vm-calc-sheet-tabs" ref={tabsRef} onWheel={wheelSideways}>
        {workbook.sheets.map((s, i) => (s.state && i !== active ? null : (
          <span key={s.id} style={{ display: "inline-flex", alignItems: "center", gap: 2 }}>
            {renaming === s.id ? (
              <input
                className="vm-input"
                autoFocus
                data-testid="calc-sheet-rename-input"
                style={{ height: 24, width: 110, fontSize: 12 }}
                value={renameText}
                onChange={(e) => view.setState({ renameText: e.target.value })}
                onBlur={finishRename}
                onKeyDown={(e) => {
                  if (e.key === "Enter" || e.key === "Escape") e.currentTarget.blur();
                }}
              />
            ) : (
              <button
                type="button"
                className={`vm-sheet-tab${i === active ? " active" : ""}`}
                data-testid={`calc-sheet-tab-${i}`}
                style={s.tabColor ? { borderBottom: `3px solid ${s.tabColor}`, fontWeight: 700 } : undefined}
                onClick={() => ctl.showSheet(i)}
                onDoubleClick={() => startRename(s.id, s.name)}
              >
                {s.name}
              </button>
            )}
            {i === active && (
              <>
                {many && (
                  <>
                    <button type="button" className="vm-btn ghost icon-only" style={small} data-testid="calc-sheet-move-left" title={t("calc.moveSheetLeft")} disabled={i === 0} onClick={() => ctl.onChange(moveSheet(ctl.workbook(), i, -1))}>
                      <ChevronLeft size={12} />
                    </button>
                    <button type="button" className="vm-btn ghost icon-only" style={small} data-testid="calc-sheet-move-right" title={t("calc.moveSheetRight")} disabled={i === workbook.sheets.length - 1} onClick={() => ctl.onChange(moveSheet(ctl.workbook(), i, 1))}>
                      <ChevronRight size={12} />
                    </button>
                  </>
                )}
                <button type="button" className="vm-btn ghost icon-only" style={small} data-testid="calc-sheet-rename-btn" title={t("calc.renameSheet")} onClick={() => startRename(s.id, s.name)}>
                  <Pencil size={12} />
                </button>
                <button type="button" className="vm-btn ghost icon-only" style={small} data-testid="calc-sheet-duplicate-btn" title={t("calc.duplicateSheet")} onClick={() => ctl.onChange(duplicateSheet(ctl.workbook(), i))}>
                  <Copy size={12} />
                </button>
                {many && (
                  <button
                    type="button"
                    className="vm-btn ghost icon-only"
                    style={small}
                    data-testid="calc-sheet-delete-btn"
                    title="Delete sheet"
                    onClick={() => {
                      // Formulas that pointed at the deleted sheet answer again at once.
                      void ctl.commitWorkbook(deleteSheet(ctl.workbook(), i));
                    }}
                  >
                    <Trash2 size={12} />
                  </button>
                )}
                {s.state && (
                  <button
                    type="button"
                    className="vm-btn ghost"
                    data-testid="calc-show-sheet-btn"
                    onClick={() => {
                      const { state: _shown, ...rest } = ctl.sheet();
                      ctl.changeSheet(rest);
                    }}
                  >
                    {t("calc.showSheet")}
                  </button>
                )}
              </>
            )}
          </span>
        )))}
      </div>
      <button type="button" className="vm-btn ghost icon-only" style={small} data-testid="calc-add-sheet-btn" title={t("calc.addSheet")} onClick={() => ctl.onChange(addSheet(ctl.workbook()))}>
        <Plus size={13} />
      </button>
      {many && (
        <select
          className="vm-select"
          data-testid="calc-sheet-switcher"
          aria-label={t("calc.sheetSwitcher")}
          title={t("calc.sheetSwitcher")}
          style={{ height: 22, maxWidth: 130 }}
          value={active}
          onChange={(e) => {
            const i = Number(e.target.value);
            if (Number.isInteger(i)) ctl.showSheet(i);
          }}
        >
          {workbook.sheets.map((s, i) => (
            <option key={s.id} value={i}>{`${i + 1}. ${s.name} (${s.state ? `${t("calc.hiddenSheet")}, ` : ""}${cellCount(s)})`}</option>
          ))}
        </select>
      )}
      {filtered && (
        <button type="button" className="vm-btn ghost" data-testid="calc-clear-filters-btn" onClick={() => view.setState({ filterQuery: "", columnFilters: {}, filterRange: null })}>
          {t("calc.clearAllFilters")}
        </button>
      )}
      {hidden > 0 && (
        <button type="button" className="vm-btn ghost" data-testid="calc-unhide-all-btn" onClick={() => runAction(unhideAll, ctl, undefined)}>
          {`${t("calc.unhideAll")} (${hidden})`}
        </button>
      )}
      {((sheet.freezeRows ?? 0) > 0 || (sheet.freezeCols ?? 0) > 0) && (
        <button
          type="button"
          className="vm-btn ghost"
          data-testid="calc-freeze-badge"
          title={t("calc.unfreezePanesHint")}
          style={{ fontFamily: "var(--vm-font-mono, monospace)" }}
          onClick={() => {
            ctl.changeSheet({ ...ctl.sheet(), freezeRows: 0, freezeCols: 0 });
            ctl.toast("info", "calc.unfrozenPanes");
          }}
        >
          {`❄ ${sheet.freezeRows ?? 0}R×${sheet.freezeCols ?? 0}C ×`}
        </button>
      )}
      <span title={t("calc.sheetTabColor")} style={{ display: "inline-flex", gap: 4, paddingLeft: 6, borderLeft: "1px solid var(--vm-border)" }}>
        {TAB_COLOURS.map((colour) => {
          const on = (sheet.tabColor ?? "").toLowerCase() === colour;
          return (
            <button
              key={colour}
              type="button"
              data-testid={`calc-tab-color-${colour.slice(1)}`}
              aria-label={`${t("calc.sheetTabColor")} ${colour}`}
              style={{ width: 11, height: 11, borderRadius: "50%", padding: 0, background: colour, border: "none", outline: on ? "2px solid var(--vm-fg)" : "1px solid rgba(0,0,0,0.35)" }}
              onClick={() => {
                const current = ctl.sheet();
                if (on) {
                  const { tabColor: _dropped, ...rest } = current;
                  ctl.changeSheet(rest);
                } else ctl.changeSheet({ ...current, tabColor: colour });
              }}
            />
          );
        })}
      </span>
      <span style={{ flex: 1 }} />
      <span className="vm-badge" data-testid="calc-sheet-count-badge" title={t("calc.auditTitle")} style={{ cursor: "pointer" }} onClick={() => ctl.view.setState({ analysis: "audit" })}>
        {`${t("calc.rowsCols", { cells: cellCount(sheet) })}${formulas === undefined ? "" : ` · ${formulas} fx`}`}
      </span>
      <select
        className="vm-select"
        data-testid="calc-zoom-select"
        aria-label={t("calc.zoom")}
        style={{ height: 22 }}
        value={Math.round(zoom * 100)}
        onChange={(e) => view.setState({ zoom: Number(e.target.value) / 100 })}
      >
        {ZOOMS.map((z) => (
          <option key={z} value={z}>{`${z}%`}</option>
        ))}
      </select>
    </div>
  );
}, sameBar);
