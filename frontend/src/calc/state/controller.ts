// The operations of one editor instance: what the grid, the bars, the ribbon, the menu and the keys
// call. Reads always go to the tab's current document, so two steps in one event see each other.
import { text } from "./texts";
import type { CellStyle, Sheet, Workbook } from "../../model";
import { getBackend } from "../../backend/get_backend";
import { appStore, trackTabWork } from "../../store";
import { holdRenders, releaseRenders } from "../../util/render_hold";
import { prepareRecalc, requestRecalc, type QueueDeps } from "../commit_queue";
import { rangeOf, type CellPos, type CellRange } from "../ops/a1";
import { entryNear, figuresOf } from "../ops/cell_index";
import { editText } from "../ops/literal_syntax";
import { workbookCellCount } from "../ops/cell_list";
import { activeIndex, applyStyleSheet, clearFormatSheet, commitCellSheet, cutsArrayBlock, withSheet } from "../ops/commit";
import { formulaProblem } from "../ops/formula_check";
import { COL_HEADER_HEIGHT, ROW_HEADER_WIDTH } from "../ops/layout";
import { colLeft, gridSize, layoutOf, rowTop, scrollLimits, scrollToShow } from "./sheet_layout";
import type { ViewStore } from "./view_store";

export type Tone = "success" | "info" | "warning" | "error";

/**
 * How long a typed value's drawing may wait for the recalculated values, so that both show in one
 * frame: a small workbook's answer comes within it even on a busy machine, and the text typed still
 * shows well within a tenth of a second.
 */
export const TYPED_DRAW_WAIT_MS = 80;
/** Above this many cells the answer comes later than that: the typed value is drawn at once. */
export const TYPED_DRAW_WAITS_UP_TO = 50_000;

function storeDeps(): QueueDeps {
  return {
    current(tabId) {
      const tab = appStore.getState().tabs.find((t) => t.id === tabId);
      return tab?.document.kind === "calc" ? tab.document.payload : undefined;
    },
    recalculate: (workbook, signal, sent) => getBackend().recalculateChanges(workbook, { signal, onSent: sent }),
    startsAtOnce: (workbook) => getBackend().recalcStartsAtOnce?.(workbook) ?? false,
    prepare: (workbook, signal) => getBackend().prepareRecalc?.(workbook, signal) ?? Promise.resolve(false),
    replace: (tabId, answered, answer) => appStore.getState().replaceAnsweredPayload(tabId, answered, answer),
    failed: (message) => appStore.getState().pushToast("error", text("calc.recalcFailed", { message })),
    circular: (cells) => appStore.getState().pushToast("warning", text("calc.circularWarning", { cells: cells.join(", ") })),
    track: trackTabWork,
    show: releaseRenders,
    afterPaint: () =>
      new Promise((done) => {
        if (typeof requestAnimationFrame === "undefined") setTimeout(done, 0);
        else requestAnimationFrame(() => setTimeout(done, 0));
      }),
    watchClosed: (tabId, closed) => {
      const open = (tabs: { id: string }[]) => tabs.some((t) => t.id === tabId);
      if (!open(appStore.getState().tabs)) {
        closed();
        return () => undefined;
      }
      return appStore.subscribe((state) => {
        if (!open(state.tabs)) closed();
      });
    },
  };
}

export interface Controller {
  tabId: string;
  view: ViewStore;
  workbook(): Workbook;
  sheetIndex(): number;
  sheet(): Sheet;
  selection(): CellRange;
  onChange(workbook: Workbook): void;
  /** A new version of the active sheet: into the document at once, then the round trip. */
  commitSheet(sheet: Sheet): Promise<void>;
  /** Another workbook into the document, then the round trip. */
  commitWorkbook(workbook: Workbook): Promise<void>;
  /**
   * A typed value into the cell and the round trip; the edit is drawn with the round trip's values
   * when they come soon. Callers change the view after it, to be drawn in the same frame.
   */
  commitCell(row: number, col: number, raw: string): void;
  /**
   * The text an editor (in-cell editor, formula bar) commits: a formula that cannot be read is not
   * committed; the editor stays open with a message (and the closed form in the buffer when only
   * closing brackets were missing). Answers whether it was committed.
   */
  commitEdit(row: number, col: number, raw: string): boolean;
  /** Readies the drawn workbook's first round trip once the tab is quiet; answers a function that calls it off. */
  prepareRecalc(): () => void;
  /** Another sheet shown: the document is neither changed nor marked unsaved. */
  showSheet(index: number): void;
  /** A sheet change without recalculation (styles, layout, notes). */
  changeSheet(sheet: Sheet): void;
  applyStyle(patch: Partial<CellStyle>): void;
  clearFormat(): void;
  toast(tone: Tone, key: string, values?: Record<string, unknown>): void;
  /** Shows the protection warning and answers true when the active sheet is protected. */
  refuseProtected(): boolean;
  /** Shows the array warning and answers true when the change would alter part of an array formula's block. */
  refuseArrayPart(range: CellRange, typing?: boolean): boolean;
  select(anchor: CellPos, focus?: CellPos): void;
  clampPos(pos: CellPos): CellPos;
  scrollTo(left: number, top: number): void;
  /** Scrolls so that the cell stands `margin` px inside the top-left of the grid. */
  scrollToCell(pos: CellPos, margin: number): void;
  /** Scrolls only as far as needed to show the cell whole. */
  revealCell(pos: CellPos): void;
  /** `typing`: the edit began with a typed character (arrow keys then commit and move). */
  startEditing(buffer?: string, typing?: boolean): void;
  /** Ends the edit throwing the typed text away: the buffer shows the active cell's own text again. */
  cancelEdit(): void;
  /** Where `cancelEdit` reads the active cell's text as the buffer last showed it. */
  readCellTextFrom(read: () => string): void;
  focusGrid(): void;
  setGridElement(element: HTMLElement | null): void;
}

export function createController(tabId: string, view: ViewStore, fallback: () => Workbook, onChangeProp: (w: Workbook) => void): Controller {
  let gridElement: HTMLElement | null = null;
  let cellText: (() => string) | null = null;
  const deps = storeDeps();

  const workbook = (): Workbook => deps.current(tabId) ?? fallback();
  const sheetIndex = () => activeIndex(workbook());
  const sheet = () => workbook().sheets[sheetIndex()];

  const ctl: Controller = {
    tabId,
    view,
    workbook,
    sheetIndex,
    sheet,
    selection() {
      const { anchor, focus } = view.getState();
      return rangeOf(anchor, focus);
    },
    onChange: (w) => onChangeProp(w),
    commitSheet(next) {
      return ctl.commitWorkbook(withSheet(workbook(), sheetIndex(), next));
    },
    commitWorkbook(next) {
      onChangeProp(next);
      return requestRecalc(tabId, deps);
    },
    prepareRecalc: () => prepareRecalc(tabId, deps),
    commitCell(row, col, raw) {
      if (ctl.refuseProtected() || ctl.refuseArrayPart({ startRow: row, startCol: col, endRow: row, endCol: col }, true)) return;
      if (workbookCellCount(workbook()) <= TYPED_DRAW_WAITS_UP_TO) holdRenders(TYPED_DRAW_WAIT_MS);
      void ctl.commitSheet(commitCellSheet(sheet(), row, col, raw, workbook().formulaLocale ?? "en"));
    },
    commitEdit(row, col, raw) {
      const problem = formulaProblem(raw);
      if (problem === null) {
        ctl.commitCell(row, col, raw);
        return true;
      }
      if (problem.kind === "closed") {
        view.setState({ buffer: problem.formula });
        ctl.toast("info", "calc.formulaClosed", { formula: problem.formula });
      } else {
        ctl.toast("warning", problem.key);
      }
      return false;
    },
    showSheet(index) {
      const current = workbook();
      if (index === activeIndex(current) || index < 0 || index >= current.sheets.length) return;
      appStore.getState().showTabDocument(tabId, { kind: "calc", payload: { ...current, activeSheet: index } });
    },
    changeSheet(next) {
      onChangeProp(withSheet(workbook(), sheetIndex(), next));
    },
    applyStyle(patch) {
      ctl.changeSheet(applyStyleSheet(sheet(), ctl.selection(), patch));
    },
    clearFormat() {
      ctl.changeSheet(clearFormatSheet(sheet(), ctl.selection()));
    },
    toast(tone, key, values) {
      appStore.getState().pushToast(tone, text(key, values ?? {}));
    },
    refuseProtected() {
      if (!sheet()?.protected) return false;
      ctl.toast("warning", "calc.protectedToast");
      return true;
    },
    refuseArrayPart(range, typing = false) {
      if (!cutsArrayBlock(sheet(), range, typing)) return false;
      ctl.toast("warning", "calc.arrayPartToast");
      return true;
    },
    clampPos(pos) {
      const size = gridSize(sheet());
      return {
        row: Math.min(Math.max(0, Math.floor(pos.row)), size.rows - 1),
        col: Math.min(Math.max(0, Math.floor(pos.col)), size.cols - 1),
      };
    },
    select(anchor, focus = anchor) {
      const a = ctl.clampPos(anchor);
      const f = ctl.clampPos(focus);
      const s = view.getState();
      if (s.anchor.row === a.row && s.anchor.col === a.col && s.focus.row === f.row && s.focus.col === f.col) return;
      view.setState({ anchor: a, focus: f });
    },
    scrollTo(left, top) {
      const s = view.getState();
      const limits = scrollLimits(layoutOf(sheet(), s.zoom), s.viewport);
      view.setState({
        scroll: { left: Math.min(Math.max(0, left), limits.left), top: Math.min(Math.max(0, top), limits.top) },
      });
    },
    scrollToCell(pos, margin) {
      const layout = layoutOf(sheet(), view.getState().zoom);
      ctl.scrollTo(colLeft(layout, pos.col) - ROW_HEADER_WIDTH - margin, rowTop(layout, pos.row) - COL_HEADER_HEIGHT - margin);
    },
    revealCell(pos) {
      const s = view.getState();
      const next = scrollToShow(layoutOf(sheet(), s.zoom), pos, s.scroll, s.viewport);
      if (next.left !== s.scroll.left || next.top !== s.scroll.top) ctl.scrollTo(next.left, next.top);
    },
    startEditing(buffer, typing = false) {
      if (ctl.refuseProtected()) return;
      view.setState(buffer === undefined ? { editing: true, typing } : { editing: true, typing, buffer });
    },
    cancelEdit() {
      const s = view.getState();
      const entry = entryNear(sheet(), s.anchor.row, s.anchor.col);
      const own = cellText?.() ?? (entry ? editText(entry, workbook().formulaLocale ?? "en") : "");
      view.setState({ editing: false, typing: false, buffer: own });
    },
    readCellTextFrom(read) {
      cellText = read;
    },
    focusGrid() {
      gridElement?.focus({ preventScroll: true });
    },
    setGridElement(element) {
      gridElement = element;
    },
  };
  return ctl;
}

/** Largest row and column of any entry, or null on an empty sheet. */
export function usedCorner(sheet: Sheet): CellPos | null {
  const f = figuresOf(sheet);
  return f.maxRow < 0 ? null : { row: f.maxRow, col: f.maxCol };
}

export function activeEntry(ctl: Controller) {
  const { anchor } = ctl.view.getState();
  return entryNear(ctl.sheet(), anchor.row, anchor.col);
}
