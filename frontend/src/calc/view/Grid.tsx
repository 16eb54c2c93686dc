// The grid area: one canvas redrawn once per animation frame when an input changes, pointer input,
// wheel scrolling, the keyboard map and the in-cell editor over the active cell.
import { useCallback, useEffect, useLayoutEffect, useRef, type ClipboardEvent, type KeyboardEvent, type PointerEvent as ReactPointerEvent } from "react";
import { useStore } from "zustand";
import type { Sheet } from "../../model";
import { runAction } from "../actions/types";
import { isAnswered } from "../commit_queue";
import { gridKey } from "../keys";
import { pasteClipboard } from "../actions/paste_clipboard";
import { a1Text, inRange, rangeOf, type CellRange } from "../ops/a1";
import { extentOf, frameDrawn } from "../ops/cell_index";
import { fillSheet } from "../ops/fill";
import { fitColumnWidth } from "../ops/fit_width";
import { endsWithOperator } from "../ops/point_mode";
import { formulaPrecedents } from "../analysis/precedents";
import { sizeOf } from "../ops/layout";
import { activeEntry, type Controller } from "../state/controller";
import { useText } from "../state/texts";
import { zoomStep } from "./SheetBar";
import { zoomOnCtrlWheel } from "../../util/wheel";
import { cellRect, layoutOf, scrollLimits, scrollToShow } from "../state/sheet_layout";
import { rowFails, rowVerdict } from "../tools/filter";
import { hitTest } from "./hit_test";
import { CellInput } from "./CellInput";
import { ValidationList } from "./ValidationList";
import { paintGrid, readPalette, type PaintInput } from "./paint";
import { changedRows, repaintRows, rowsShown, type RowsShown } from "./repaint";

type Drag =
  | { kind: "select" }
  | { kind: "fill"; source: CellRange }
  | { kind: "colResize"; index: number; startX: number; startSize: number }
  | { kind: "rowResize"; index: number; startY: number; startSize: number };

/** The sheet as drawn: a border being dragged shows its size before it is stored. */
export function drawnSheet(sheet: Sheet, resize: { axis: "col" | "row"; index: number; size: number } | null): Sheet {
  if (resize === null) return sheet;
  if (resize.axis === "col") return { ...sheet, colWidths: { ...sheet.colWidths, [resize.index]: resize.size } };
  // A row sized by hand no longer grows with its text.
  const fitted = sheet.fittedRows?.includes(resize.index) ? { fittedRows: sheet.fittedRows.filter((r) => r !== resize.index) } : {};
  return { ...sheet, rowHeights: { ...sheet.rowHeights, [resize.index]: resize.size }, ...fitted };
}

export function Grid({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const gridLabel = useText("calc.gridLabel");
  const hostRef = useRef<HTMLDivElement>(null);
  const sinkRef = useRef<HTMLInputElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const dragRef = useRef<Drag | null>(null);
  // Counts Ctrl+V presses and paste events: a press whose paste event came needs no read of its own.
  const pasteKey = useRef(0);
  const frameRef = useRef(0);
  const paintedRef = useRef<{ input: PaintInput; rows: RowsShown; canvas: HTMLCanvasElement; width: number; height: number } | null>(null);
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const focus = useStore(view, (s) => s.focus);
  const scroll = useStore(view, (s) => s.scroll);
  const zoom = useStore(view, (s) => s.zoom);
  const viewport = useStore(view, (s) => s.viewport);
  const showGridlines = useStore(view, (s) => s.showGridlines);
  const showFormulas = useStore(view, (s) => s.showFormulas);
  const showDataBars = useStore(view, (s) => s.showDataBars);
  const showHeatmap = useStore(view, (s) => s.showHeatmap);
  const editing = useStore(view, (s) => s.editing);
  const buffer = useStore(view, (s) => s.buffer);
  const resize = useStore(view, (s) => s.resize);
  const filterQuery = useStore(view, (s) => s.filterQuery);
  const columnFilters = useStore(view, (s) => s.columnFilters);
  const filtered = useStore(view, (s) => s.filterRange);
  const verdict = rowVerdict(sheet, filterQuery, columnFilters, filtered, ctl.workbook().formulaLocale ?? "en");

  const shown = drawnSheet(sheet, resize);
  const layout = layoutOf(shown, zoom);
  const selection = rangeOf(anchor, focus);
  const active = activeEntry(ctl);
  const formulaText = editing ? buffer : (active?.formula ?? active?.raw ?? "");
  const locale = ctl.workbook().formulaLocale ?? "en";

  /**
   * Draws the grid as it stands now. `rowsOnly`: only when the last frame needs no more than some
   * rows drawn again, and then with its colours (reading them would lay out the page's style in the
   * task at hand); answers whether it drew.
   */
  const draw = useCallback((rowsOnly = false): boolean => {
    if (!rowsOnly) frameRef.current = 0;
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext("2d");
    if (!canvas || !ctx) return false;
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const W = Math.max(300, viewport.width);
    const H = Math.max(200, viewport.height);
    const pw = Math.floor(W * ratio);
    const ph = Math.floor(H * ratio);
    const last = paintedRef.current;
    if (rowsOnly && (last === null || canvas.width !== pw || canvas.height !== ph)) return false;
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      canvas.style.width = `${W}px`;
      canvas.style.height = `${H}px`;
    }
    const input: PaintInput = {
      width: W,
      height: H,
      sheet: shown,
      layout,
      selection,
      scroll,
      zoom,
      showGridlines,
      showFormulas,
      palette: rowsOnly && last !== null ? last.input.palette : readPalette(document.documentElement),
      refRanges: formulaPrecedents(formulaText),
      showDataBars,
      showHeatmap,
      veiled: verdict.active ? (row) => rowFails(verdict, row) : undefined,
      locale,
    };
    // A recalculation's answer, Enter or Tab change a few rows: only those are drawn again, on a
    // canvas that still holds the last frame at whole device pixels.
    const rowsNow = rowsShown(input);
    const repaint = last !== null && last.canvas === canvas && last.width === pw && last.height === ph && Number.isInteger(ratio) ? changedRows(last.input, input, last.rows, rowsNow) : null;
    if (rowsOnly && repaint === null) return false;
    if (repaint === null) paintGrid(ctx, input);
    else if (repaint.rows.length > 0 || repaint.header) repaintRows(ctx, input, repaint);
    paintedRef.current = { input, rows: rowsNow, canvas, width: pw, height: ph };
    // Read by browser tests: the rows the last frame drew again (and "header"), or "all".
    canvas.dataset.repainted = repaint === null ? "all" : [...repaint.rows, ...(repaint.header ? ["header"] : [])].join(",");
    // Read by browser tests and the benchmark: how many frames were drawn, and when the last one was.
    canvas.dataset.paints = String(Number(canvas.dataset.paints ?? "0") + 1);
    canvas.dataset.paintedAt = String(performance.now());
    frameDrawn();
    return true;
  }, [shown, layout, selection.startRow, selection.startCol, selection.endRow, selection.endCol, scroll, zoom, viewport, showGridlines, showFormulas, showDataBars, showHeatmap, formulaText, verdict, locale]); // eslint-disable-line react-hooks/exhaustive-deps

  // A frame already asked for draws whatever is newest when it comes: asked again on each render,
  // a render inside a frame's callbacks (a key typed on) put the drawing off to the frame after.
  // Asked at commit, not in a passive effect a busy page runs later. A recalculation's answer that
  // changed a few rows is drawn at once, in the task that brought it: on a busy page the next frame
  // comes late, and the canvas shows what it holds whenever it comes. (An edit's own rows wait for
  // the frame: drawn in the key's task, they would put an answer already come behind them.)
  const drawRef = useRef(draw);
  useLayoutEffect(() => {
    drawRef.current = draw;
    if (paintedRef.current !== null && paintedRef.current.input.sheet !== shown && isAnswered(ctl.workbook()) && draw(true)) {
      if (frameRef.current !== 0) cancelAnimationFrame(frameRef.current);
      frameRef.current = 0;
      return;
    }
    if (frameRef.current === 0) frameRef.current = requestAnimationFrame(() => drawRef.current());
  }, [draw]); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(
    () => () => {
      if (frameRef.current !== 0) cancelAnimationFrame(frameRef.current);
      frameRef.current = 0;
    },
    [],
  );

  useLayoutEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    ctl.setGridElement(sinkRef.current);
    const measure = () => {
      const before = view.getState();
      const viewport = { width: host.clientWidth || 960, height: host.clientHeight || 540 };
      // A bar that comes up below the grid (a cell's note) takes its height: the active cell, shown before,
      // is scrolled up above the bar instead of going under it.
      const shown = sameScroll(scrollToShow(layoutOf(ctl.sheet(), before.zoom), before.focus, before.scroll, before.viewport), before.scroll);
      view.setState({ viewport });
      // A hidden tab's grid measures nothing: its view stays as it was.
      if (shown && host.clientHeight > 0 && viewport.height < before.viewport.height) ctl.revealCell(before.focus);
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(host);
    return () => observer.disconnect();
  }, [ctl, view]);

  // A workbook just made, opened or shown takes the typing at once when nothing else holds the keys
  // (the home card clicked to make it is gone, and with it the focus).
  useEffect(() => {
    const held = document.activeElement;
    if (held === null || held === document.body) sinkRef.current?.focus({ preventScroll: true });
  }, []);

  // Wheel: the page never scrolls; the view stays inside the laid-out grid.
  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    const onWheel = (e: WheelEvent) => {
      e.preventDefault();
      const s = view.getState();
      const limits = scrollLimits(layoutOf(ctl.sheet(), s.zoom), s.viewport);
      const left = Math.min(limits.left, Math.max(0, s.scroll.left + e.deltaX));
      const top = Math.min(limits.top, Math.max(0, s.scroll.top + e.deltaY));
      if (left !== s.scroll.left || top !== s.scroll.top) view.setState({ scroll: { left, top } });
    };
    host.addEventListener("wheel", onWheel, { passive: false });
    // Ctrl+wheel zooms the grid instead.
    const unzoom = zoomOnCtrlWheel(host, (step) => view.setState((s) => ({ zoom: zoomStep(s.zoom, step) })));
    return () => {
      host.removeEventListener("wheel", onWheel);
      unzoom();
    };
  }, [ctl, view]);

  const point = (e: { clientX: number; clientY: number }) => {
    const rect = canvasRef.current!.getBoundingClientRect();
    return { x: e.clientX - rect.left, y: e.clientY - rect.top };
  };

  /** Point mode: the in-cell editor or the formula bar has focus on a formula ending in an operator. */
  const pointMode = () => {
    const s = view.getState();
    const active = document.activeElement as HTMLElement | null;
    const typing = active?.dataset.testid === "calc-inline-editor" || active?.dataset.testid === "calc-formula-input";
    return typing && (s.editing || s.formulaBarFocused) && endsWithOperator(s.buffer);
  };

  /** Answers false when the edit could not be committed and stays open. */
  const finishEdit = () => {
    const s = view.getState();
    if (!s.editing) return true;
    if (!ctl.commitEdit(s.anchor.row, s.anchor.col, s.buffer)) return false;
    view.setState({ editing: false });
    return true;
  };

  const onPointerDown = (e: ReactPointerEvent<HTMLCanvasElement>) => {
    if (e.button !== 0) return;
    const { x, y } = point(e);
    const s = view.getState();
    const lay = layoutOf(ctl.sheet(), s.zoom);
    const hit = hitTest(lay, x, y, s.scroll);
    if (hit.kind === "cell" && pointMode()) {
      e.preventDefault();
      view.setState({ buffer: s.buffer + a1Text(hit.row, hit.col) });
      return;
    }
    if (!finishEdit()) {
      e.preventDefault();
      return;
    }
    // Only the headers need the used area; a click in a cell right after opening a large sheet
    // does not wait for the sheet's whole reading.
    const corner = () => extentOf(ctl.sheet());
    const capture = () => canvasRef.current?.setPointerCapture?.(e.pointerId);
    switch (hit.kind) {
      case "corner":
        ctl.select({ row: 0, col: 0 }, { row: Math.max(24, corner().maxRow), col: Math.max(11, corner().maxCol) });
        return;
      case "colResize": {
        const stored = ctl.sheet().colWidths?.[hit.col] ?? 116;
        dragRef.current = { kind: "colResize", index: hit.col, startX: x, startSize: stored };
        capture();
        return;
      }
      case "col":
        ctl.select({ row: 0, col: hit.col }, { row: Math.max(49, corner().maxRow), col: hit.col });
        return;
      case "rowResize": {
        const stored = ctl.sheet().rowHeights?.[hit.row] ?? 26;
        dragRef.current = { kind: "rowResize", index: hit.row, startY: y, startSize: stored };
        capture();
        return;
      }
      case "row":
        ctl.select({ row: hit.row, col: 0 }, { row: hit.row, col: Math.max(15, corner().maxCol) });
        return;
      case "cell": {
        const sel = rangeOf(s.anchor, s.focus);
        const right = cellRect(lay, sel.endRow, sel.endCol, s.scroll);
        if (Math.abs(x - (right.x + right.w)) <= 7 && Math.abs(y - (right.y + right.h)) <= 7) {
          dragRef.current = { kind: "fill", source: sel };
          capture();
          return;
        }
        if (e.shiftKey) {
          ctl.select(s.anchor, { row: hit.row, col: hit.col });
          return;
        }
        const merge = (ctl.sheet().merges ?? []).find((m) => inRange(m, hit.row, hit.col));
        if (merge) ctl.select({ row: merge.startRow, col: merge.startCol }, { row: merge.endRow, col: merge.endCol });
        else ctl.select({ row: hit.row, col: hit.col });
        dragRef.current = { kind: "select" };
        capture();
        sinkRef.current?.focus({ preventScroll: true });
      }
    }
  };

  const onMouseDown = (e: React.MouseEvent) => {
    // Keeps keyboard focus in the formula being typed while a cell is pointed at.
    if (e.button === 0 && pointMode()) e.preventDefault();
  };

  const onPointerMove = (e: ReactPointerEvent<HTMLCanvasElement>) => {
    const drag = dragRef.current;
    if (drag === null) return;
    const { x, y } = point(e);
    const s = view.getState();
    if (drag.kind === "colResize") {
      const size = Math.min(480, Math.max(48, Math.round(drag.startSize + (x - drag.startX) / s.zoom)));
      view.setState({ resize: { axis: "col", index: drag.index, size } });
      return;
    }
    if (drag.kind === "rowResize") {
      const size = Math.min(180, Math.max(18, Math.round(drag.startSize + (y - drag.startY) / s.zoom)));
      view.setState({ resize: { axis: "row", index: drag.index, size } });
      return;
    }
    const hit = hitTest(layoutOf(ctl.sheet(), s.zoom), x, y, s.scroll);
    if (hit.kind === "cell") ctl.select(s.anchor, { row: hit.row, col: hit.col });
  };

  const onPointerUp = () => {
    const drag = dragRef.current;
    dragRef.current = null;
    if (drag === null) return;
    const s = view.getState();
    if ((drag.kind === "colResize" || drag.kind === "rowResize") && s.resize !== null) {
      // The whole drag is one change and one undo step.
      ctl.changeSheet(drawnSheet(ctl.sheet(), s.resize));
      view.setState({ resize: null });
      return;
    }
    if (drag.kind === "fill") {
      void ctl.commitSheet(fillSheet(ctl.sheet(), drag.source, rangeOf(s.anchor, s.focus)));
      return;
    }
    if (drag.kind === "select" && s.formatPainter !== null) {
      const style = s.formatPainter;
      view.setState({ formatPainter: null });
      if (ctl.refuseProtected()) return;
      ctl.applyStyle(style);
      ctl.toast("success", "calc.formatPainterApplied");
    }
  };

  const onDoubleClick = (e: React.MouseEvent<HTMLCanvasElement>) => {
    const { x, y } = point(e);
    const s = view.getState();
    const hit = hitTest(layoutOf(ctl.sheet(), s.zoom), x, y, s.scroll, 6);
    if (hit.kind === "col") return;
    if (hit.kind === "colResize") {
      const sheetNow = ctl.sheet();
      ctl.changeSheet({ ...sheetNow, colWidths: { ...sheetNow.colWidths, [hit.col]: fitColumnWidth(sheetNow, hit.col) } });
      return;
    }
    if (hit.kind === "row" || hit.kind === "rowResize") {
      const row = hit.row;
      const sheetNow = ctl.sheet();
      if (sheetNow.rowHeights?.[row] === undefined) return;
      const rowHeights = { ...sheetNow.rowHeights };
      delete rowHeights[row];
      ctl.changeSheet({ ...sheetNow, rowHeights });
      return;
    }
    ctl.startEditing();
  };

  const onContextMenu = (e: React.MouseEvent<HTMLCanvasElement>) => {
    e.preventDefault();
    const { x, y } = point(e);
    const s = view.getState();
    const hit = hitTest(layoutOf(ctl.sheet(), s.zoom), x, y, s.scroll);
    if (hit.kind === "cell" && !inRange(rangeOf(s.anchor, s.focus), hit.row, hit.col)) ctl.select({ row: hit.row, col: hit.col });
    view.setState({ contextMenu: { x: e.clientX, y: e.clientY } });
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const bound = gridKey(e);
    if (bound === null) return;
    if (bound.action === pasteClipboard) {
      // The key's own paste hands the clipboard's text to onPaste, in any webview and whichever
      // program copied it; the page's read stands in only when no paste event follows the key.
      const key = ++pasteKey.current;
      setTimeout(() => {
        if (pasteKey.current === key) runAction(bound.action, ctl, bound.arg);
      }, 0);
      return;
    }
    e.preventDefault();
    runAction(bound.action, ctl, bound.arg);
  };

  const onPaste = (e: ClipboardEvent<HTMLInputElement>) => {
    e.preventDefault();
    pasteKey.current++;
    runAction(pasteClipboard, ctl, { mode: "normal", clipboard: e.clipboardData.getData("text/plain"), html: e.clipboardData.getData("text/html") });
  };

  const rect = cellRect(layout, anchor.row, anchor.col, scroll);
  return (
    <div
      ref={hostRef}
      className="vm-calc-grid"
      role="application"
      aria-label={gridLabel}
      tabIndex={-1}
      data-testid="calc-grid"
      onFocus={(e) => {
        if (e.target === hostRef.current) sinkRef.current?.focus({ preventScroll: true });
      }}
      style={{ position: "relative", flex: 1, minHeight: 0, overflow: "hidden", background: "var(--vm-paper-bg, #ffffff)", outline: "none" }}
    >
      <canvas
        ref={canvasRef}
        data-testid="calc-canvas"
        style={{ display: "block", cursor: "cell", touchAction: "none" }}
        onPointerDown={onPointerDown}
        onMouseDown={onMouseDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
        onDoubleClick={onDoubleClick}
        onContextMenu={onContextMenu}
      />
      <CellInput ctl={ctl} inputRef={sinkRef} label={gridLabel} rect={{ ...rect, h: sizeOf(layout.rows, anchor.row) }} onGridKey={onKeyDown} onGridPaste={onPaste} />
      <ValidationList ctl={ctl} sheet={sheet} rect={rect} />
    </div>
  );
}

const sameScroll = (a: { left: number; top: number }, b: { left: number; top: number }) => a.left === b.left && a.top === b.top;
