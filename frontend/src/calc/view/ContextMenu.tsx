// The cell context menu: opened by a right click on the grid, kept inside the window.
import { useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { Sheet } from "../../model";
import { clearContents } from "../actions/clear_cells";
import { copyFormula } from "../actions/copy_formula";
import { copySelection } from "../actions/copy_selection";
import { deleteCol } from "../actions/delete_col";
import { deleteRow } from "../actions/delete_row";
import { duplicateCol } from "../actions/duplicate_col";
import { duplicateRow } from "../actions/duplicate_row";
import { hideCols } from "../actions/hide_cols";
import { hideRows } from "../actions/hide_rows";
import { insertCol } from "../actions/insert_col";
import { insertRow } from "../actions/insert_row";
import { insertSparkline } from "../actions/insert_sparkline";
import { autoSum, openAnalysis } from "../actions/analysis_tools";
import { pasteClipboard } from "../actions/paste_clipboard";
import { selectUsed } from "../actions/select_used";
import { fillDown, fillRight, flashFill } from "../actions/fill_cells";
import { openPasteSpecial } from "../actions/open_dialog";
import { copyMarkdown, flipSign, freezeValues, roundTwo, transposeSelection } from "../actions/selection_tools";
import { toggleMerge } from "../actions/toggle_merge";
import { toggleFreezeHere } from "../actions/toggle_freeze_here";
import { unhideAll } from "../actions/unhide_all";
import { runAction, type CalcAction } from "../actions/types";
import { entryAt } from "../ops/cell_index";
import type { Controller } from "../state/controller";
import { keyLabel } from "../../util/key_labels";

interface Item {
  key: string;
  label: string;
  testId?: string;
  danger?: boolean;
  run: () => void;
}

export function ContextMenu({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const at = useStore(ctl.view, (s) => s.contextMenu);
  // Closed, it costs the editor's frequent renders nothing.
  return at === null ? null : <OpenMenu ctl={ctl} sheet={sheet} at={at} />;
}

function OpenMenu({ ctl, sheet, at }: { ctl: Controller; sheet: Sheet; at: { x: number; y: number } }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    if (!at) return;
    const el = ref.current;
    const w = el?.offsetWidth ?? 204;
    const h = el?.offsetHeight ?? 600;
    setPlace({
      left: Math.min(Math.max(12, at.x), Math.max(12, window.innerWidth - w - 12)),
      top: Math.min(Math.max(12, at.y), Math.max(12, window.innerHeight - h - 12)),
    });
    const close = (e: Event) => {
      if (e instanceof KeyboardEvent ? e.key === "Escape" : !el?.contains(e.target as Node)) view.setState({ contextMenu: null });
    };
    window.addEventListener("pointerdown", close, true);
    window.addEventListener("keydown", close, true);
    return () => {
      window.removeEventListener("pointerdown", close, true);
      window.removeEventListener("keydown", close, true);
    };
  }, [at, view]);

  if (!at) return null;
  const entry = entryAt(sheet, anchor.row, anchor.col);
  const hasFormula = entry != null && (entry.formula !== null || entry.raw.startsWith("="));
  const hasHidden = (sheet.hiddenRows?.length ?? 0) + (sheet.hiddenCols?.length ?? 0) > 0;
  const isFrozen = (sheet.freezeRows ?? 0) > 0 || (sheet.freezeCols ?? 0) > 0;
  const act = <A,>(action: CalcAction<A>, arg: A) => () => runAction(action, ctl, arg);
  const top: Item[] = [
    { key: "copy", label: t("calc.copyRange"), run: act(copySelection, undefined) },
    ...(hasFormula ? [{ key: "copyFormula", label: t("calc.copyFormula"), testId: "calc-ctx-copy-formula", run: act(copyFormula, undefined) }] : []),
    { key: "copyMarkdown", label: t("calc.copyMarkdown"), testId: "calc-ctx-copy-md", run: act(copyMarkdown, undefined) },
    { key: "paste", label: t("calc.pasteRange"), testId: "calc-ctx-paste", run: act(pasteClipboard, { mode: "normal" as const }) },
    { key: "pasteValues", label: t("calc.pasteValues"), run: act(pasteClipboard, { mode: "values" as const }) },
    { key: "pasteTranspose", label: t("calc.pasteTranspose"), run: act(pasteClipboard, { mode: "transpose" as const }) },
    { key: "pasteSpecial", label: `${t("calc.pasteSpecial")}…`, testId: "calc-ctx-paste-special", run: act(openPasteSpecial, undefined) },
    { key: "fillDown", label: `↓ ${t("calc.fillDown")}`, testId: "calc-ctx-fill-down", run: act(fillDown, undefined) },
    { key: "fillRight", label: `→ ${t("calc.fillRight")}`, testId: "calc-ctx-fill-right", run: act(fillRight, undefined) },
    { key: "flashFill", label: `${t("calc.flashFill")} (${keyLabel("⌘E")})`, testId: "calc-ctx-flash-fill", run: act(flashFill, undefined) },
    { key: "transposeSel", label: t("calc.transposeSel"), testId: "calc-ctx-transpose-sel", run: act(transposeSelection, undefined) },
    { key: "freezeValues", label: t("calc.freezeValues"), testId: "calc-ctx-freeze-values", run: act(freezeValues, undefined) },
    { key: "flipSign", label: `± ${t("calc.flipSign")}`, testId: "calc-ctx-negate", run: act(flipSign, undefined) },
    { key: "round2", label: `≈ ${t("calc.roundTwoDec")}`, testId: "calc-ctx-round2", run: act(roundTwo, undefined) },
    { key: "selectUsed", label: `⊞ ${t("calc.selectUsedRegion")}`, testId: "calc-ctx-select-used", run: act(selectUsed, undefined) },
    { key: "note", label: t("calc.cellNote"), testId: "calc-ctx-note", run: () => view.setState({ noteEditing: true, noteText: sheet.comments?.[`${anchor.row}:${anchor.col}`] ?? "" }) },
    { key: "autoSum", label: t("calc.autoSum"), run: act(autoSum, undefined) },
    { key: "sparkline", label: `▁▄█ ${t("calc.insertSparkline")}`, testId: "calc-ctx-sparkline", run: act(insertSparkline, undefined) },
    { key: "pivotBuilder", label: `${t("calc.pivotBuilderTitle")}…`, testId: "calc-ctx-pivot-builder", run: act(openAnalysis("pivotBuilder"), undefined) },
    { key: "subtotals", label: `${t("calc.subtotalTitle")}…`, testId: "calc-ctx-subtotal", run: act(openAnalysis("subtotals"), undefined) },
    { key: "scenarios", label: `${t("calc.scenarioTitle")}…`, testId: "calc-ctx-scenario", run: act(openAnalysis("scenarios"), undefined) },
  ];
  const lines: Item[] = [
    { key: "insertRow", label: t("calc.insertRow"), testId: "calc-ctx-insert-row", run: act(insertRow, undefined) },
    { key: "dupRow", label: t("calc.duplicateRow"), testId: "calc-ctx-dup-row", run: act(duplicateRow, undefined) },
    { key: "deleteRow", label: t("calc.deleteRow"), testId: "calc-ctx-delete-row", run: act(deleteRow, undefined) },
    { key: "insertCol", label: t("calc.insertCol"), testId: "calc-ctx-insert-col", run: act(insertCol, undefined) },
    { key: "dupCol", label: t("calc.duplicateCol"), testId: "calc-ctx-dup-col", run: act(duplicateCol, undefined) },
    { key: "deleteCol", label: t("calc.deleteCol"), testId: "calc-ctx-delete-col", run: act(deleteCol, undefined) },
    { key: "hideRow", label: t("calc.hideRow"), testId: "calc-ctx-hide-row", run: act(hideRows, undefined) },
    { key: "hideCol", label: t("calc.hideCol"), testId: "calc-ctx-hide-col", run: act(hideCols, undefined) },
    ...(hasHidden ? [{ key: "unhide", label: t("calc.unhideAll"), testId: "calc-ctx-unhide-all", run: act(unhideAll, undefined) }] : []),
  ];
  const bottom: Item[] = [
    { key: "freeze", label: `❄ ${isFrozen ? t("calc.unfreezePanes") : t("calc.freezeHere")}`, testId: "calc-ctx-freeze-here", run: act(toggleFreezeHere, undefined) },
    { key: "merge", label: t("calc.mergeCells"), run: act(toggleMerge, undefined) },
    { key: "clearFormat", label: t("calc.clearFormat"), run: () => ctl.clearFormat() },
    { key: "clearContents", label: t("calc.clearContents"), danger: true, run: act(clearContents, undefined) },
  ];
  const button = (item: Item) => (
    <button
      key={item.key}
      type="button"
      role="menuitem"
      data-testid={item.testId}
      className={`vm-btn ghost${item.danger ? " danger" : ""}`}
      style={{ width: "100%", minHeight: 26, fontSize: 12, justifyContent: "flex-start" }}
      onClick={() => {
        view.setState({ contextMenu: null });
        item.run();
      }}
    >
      {item.label}
    </button>
  );
  const first = place ?? {
    left: Math.min(Math.max(12, at.x), Math.max(12, window.innerWidth - 220)),
    top: Math.min(Math.max(12, at.y), Math.max(12, window.innerHeight - 620)),
  };
  return createPortal(
    <div
      ref={ref}
      role="menu"
      data-testid="calc-context-menu"
      style={{ position: "fixed", left: first.left, top: first.top, width: 204, maxHeight: window.innerHeight - 24, overflowY: "auto", zIndex: 850, background: "var(--vm-surface-elevated)", border: "1px solid var(--vm-border-strong)", borderRadius: 8, boxShadow: "0 10px 30px rgba(0,0,0,0.18)", padding: 4 }}
    >
      {top.map(button)}
      <hr style={{ border: 0, borderTop: "1px solid var(--vm-border)", margin: "4px 0" }} />
      {lines.map(button)}
      <hr style={{ border: 0, borderTop: "1px solid var(--vm-border)", margin: "4px 0" }} />
      {bottom.map(button)}
    </div>,
    document.body,
  );
}
