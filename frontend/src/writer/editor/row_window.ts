// Only a window of a long flat table's rows around the view, and the rows holding the selection,
// are displayed; the others take no box at all (writer.css), and the space they would fill is kept
// as a margin above each shown stretch of rows and a padding below the last, one line per row. So
// layout, pre-paint and paint after a change cover a few hundred rows, not 100,000, whatever the
// table's length. The window is a generated style rule per table, rewritten only when the view
// nears its edge: rules with positions are matched against every row again, and attributes set on
// the rows themselves would be read back by the editor as changes.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import type { Node } from "prosemirror-model";
import { firstWhere } from "../../util/first_where";
import { LONG_TABLE_ATTR, LONG_TABLE_ROWS, longTableMarks, type LongTableSpec } from "./long_tables";
import { EDITING_ROW, isShell, redrawRows, rowViews, RowShells } from "./row_shells";

/** Rows shown above and below the rows in view; the window moves once fewer remain. */
const MARGIN_ROWS = 120;
const KEEP_ROWS = 30;
/** A row's height before any is measured, in CSS pixels. */
const GUESSED_ROW = 70;
/** No row is lower, in CSS pixels. */
const MIN_LINE = 4;
/** Shown rows measured for the height of one line; the lowest counts, as most rows hold one line. */
const MEASURED_ROWS = 8;

const WINDOW_ATTR = "data-vm-row-window";
const EDITING_ROW_CLASS = "vm-writer-row-editing";
let views = 0;

/** Rows `from` to `to`, both included, 0-based. */
export interface Span {
  from: number;
  to: number;
}

/** The rows shown: the window and the selection's rows, sorted, overlapping ones joined. */
export function shownRows(window: Span | null, selected: readonly number[], rows: number): Span[] {
  const spans = selected.map((r) => ({ from: r, to: r }));
  if (window !== null) spans.push(window);
  const clipped = spans
    .map((s) => ({ from: Math.max(0, s.from), to: Math.min(rows - 1, s.to) }))
    .filter((s) => s.from <= s.to)
    .sort((a, b) => a.from - b.from);
  const joined: Span[] = [];
  for (const s of clipped) {
    const last = joined[joined.length - 1];
    if (last !== undefined && s.from <= last.to + 1) last.to = Math.max(last.to, s.to);
    else joined.push({ ...s });
  }
  return joined;
}

/**
 * The rules that show `spans` of the table `id` and keep the hidden rows' space: the display rule,
 * and apart from it the table's padding below, which changes with every row added.
 */
export function windowRules(scope: string, id: number, spans: readonly Span[], rows: number, line: number): { shown: string; space: string } {
  const outer = `[${WINDOW_ATTR}="${scope}"] table[${LONG_TABLE_ATTR}="${id}"]`;
  const table = `${outer} > tbody`;
  const lines = (n: number) => `${Math.round(n * line * 100) / 100}px`;
  let shown = "";
  if (spans.length > 0) {
    shown += `${spans.map((s) => `${table} > tr:nth-child(n+${s.from + 1}):nth-child(-n+${s.to + 1})`).join(",\n")} { display: grid; }\n`;
    let next = 0;
    for (const s of spans) {
      if (s.from > next) shown += `${table} > tr:nth-child(${s.from + 1}) { margin-top: ${lines(s.from - next)}; }\n`;
      next = s.to + 1;
    }
  }
  const after = rows - (spans.length > 0 ? spans[spans.length - 1].to + 1 : 0);
  // On the table, not its body: a changed rule whose element is picked by its tag alone restyles
  // every row, and this one changes with every row added.
  const space = after > 0 ? `${outer} { padding-bottom: ${lines(after)}; }\n` : "";
  return { shown, space };
}

const top = (el: Element) => el.getBoundingClientRect().top;
const bottom = (el: Element) => el.getBoundingClientRect().bottom;

/**
 * The row at height `y` (viewport pixels) of a table body showing `spans`: measured inside a shown
 * stretch, counted in equal lines in the space between. Clamped to the table's rows.
 */
export function rowAt(body: Element, spans: readonly Span[], y: number, guess: number): number {
  const rows = body.children;
  const count = rows.length;
  let index = 0;
  let from = top(body);
  let line = guess;
  for (const s of spans) {
    if (s.to >= count) break;
    const start = top(rows[s.from]);
    if (s.from > index) line = (start - from) / (s.from - index) || line;
    if (y < start) return Math.min(count - 1, index + Math.max(0, Math.floor((y - from) / line)));
    const end = bottom(rows[s.to]);
    if (y < end) return s.from + firstWhere(s.to - s.from, (i) => bottom(rows[s.from + i]) > y);
    index = s.to + 1;
    from = end;
  }
  const rest = count - index;
  if (rest > 0) {
    // The hidden rows' space below is the table's padding. Before it is first written the table
    // ends at its border, and a line of a pixel's fraction made the first window thousands of rows.
    const space = bottom(body.parentElement ?? body) - from;
    if (space / rest >= MIN_LINE) line = space / rest;
  }
  return Math.max(0, Math.min(count - 1, index + Math.floor((y - from) / line)));
}

/** The row indices (0-based) of a table at `tablePos` that hold the selection's ends, with their neighbours. */
export function selectedRows(state: EditorState, tablePos: number): number[] {
  const rows: number[] = [];
  for (const pos of [state.selection.anchor, state.selection.head]) {
    const $pos = state.doc.resolve(pos);
    if ($pos.depth < 2 || $pos.before(1) !== tablePos) continue;
    const row = $pos.index(1);
    for (let r = Math.max(0, row - 1); r <= Math.min($pos.node(1).childCount - 1, row + 1); r++) if (!rows.includes(r)) rows.push(r);
  }
  return rows;
}

interface TableWindow {
  /** The table's element, to redraw its rows should it stop being long and flat. */
  dom: Element | null;
  window: Span | null;
  spans: Span[];
  /** The height of a one-line row, or null before a row was shown. */
  line: number | null;
}

/** The height of a one-line row among the first shown rows, or null when none is shown. */
function lineHeight(body: Element, spans: readonly Span[]): number | null {
  const first = spans[0];
  if (first === undefined || first.to >= body.children.length) return null;
  let line = Infinity;
  for (let r = first.from; r <= Math.min(first.to, first.from + MEASURED_ROWS - 1); r++) {
    const height = body.children[r].getBoundingClientRect().height;
    if (height > 0) line = Math.min(line, height);
  }
  return Number.isFinite(line) ? line : null;
}

class RowWindow {
  private readonly shownSheet: HTMLStyleElement;
  private readonly spaceSheet: HTMLStyleElement;
  private readonly tables = new Map<number, TableWindow>();
  private readonly onScroll = () => this.refresh();
  /** A refresh waiting for the next frame. */
  private frame: number | null = null;
  /** Set while the editor updates: rows cannot be redrawn then, so a moved window waits for a microtask. */
  private updating = false;
  private readonly onBeforePrint = () => this.print(true);
  private readonly onAfterPrint = () => this.print(false);

  constructor(
    private view: EditorView,
    private readonly scope: string,
    private readonly rows: RowShells,
  ) {
    // Apart, so that a new row count, which changes only the space below, restyles no row.
    this.shownSheet = document.head.appendChild(document.createElement("style"));
    this.spaceSheet = document.head.appendChild(document.createElement("style"));
    document.addEventListener("scroll", this.onScroll, { capture: true, passive: true });
    window.addEventListener("resize", this.onScroll, { passive: true });
    window.addEventListener("beforeprint", this.onBeforePrint);
    window.addEventListener("afterprint", this.onAfterPrint);
    // Still inside the editor's construction.
    this.updating = true;
    try {
      this.refresh();
    } finally {
      this.updating = false;
    }
  }

  update(view: EditorView, prev: EditorState) {
    this.view = view;
    const state = view.state;
    this.updating = true;
    try {
      if (!state.selection.eq(prev.selection)) this.refresh();
      else if (state.doc !== prev.doc) this.refreshBeforeFrame();
    } finally {
      this.updating = false;
    }
  }

  /** Draws every row of the long flat tables full for printing, and back to shells after. */
  private print(printing: boolean) {
    if (this.rows.printing === printing) return;
    this.rows.printing = printing;
    const redraw: Element[] = [];
    for (const known of this.tables.values()) {
      const body = known.dom?.querySelector(":scope > tbody");
      if (!body) continue;
      const window = known.window;
      for (let r = 0; r < body.children.length; r++) {
        const row = body.children[r];
        if (printing ? isShell(row) : !isShell(row) && (window === null || r < window.from || r > window.to)) redraw.push(row);
      }
    }
    if (redrawRows(redraw)) this.view.updateState(this.view.state);
  }

  /**
   * A change that leaves the selection where it was (a slice of rows added below) is measured just
   * before the next frame, where the browser lays the page out anyway: measuring at once forced the
   * new rows' style and layout into the change's own task, and a run of changes paid it for each.
   */
  private refreshBeforeFrame() {
    if (this.frame !== null) return;
    if (typeof requestAnimationFrame !== "function") {
      this.refresh();
      return;
    }
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.refresh();
    });
  }

  /** Moves each table's window where the view has come near its edge, and writes the rules. */
  private refresh() {
    if (this.frame !== null) {
      cancelAnimationFrame(this.frame);
      this.frame = null;
    }
    // A table shown for the first time had its hidden rows' space guessed: measured, it is written again.
    if (this.write()) this.write();
  }

  /**
   * Moves the windows, draws their rows full and writes the rules; true when a table's rows were
   * shown for the first time. Inside the editor's update, a moved window is left to a microtask.
   */
  private write(): boolean {
    const state = this.view.state;
    const found: { id: number; pos: number; rows: number; dom: Element | null; window: Span | null; line: number | null }[] = [];
    for (const d of longTableMarks(state)?.find() ?? []) {
      const spec = d.spec as LongTableSpec;
      if (spec.columns === null) continue;
      const rows = state.doc.nodeAt(d.from)?.childCount ?? 0;
      const known = this.tables.get(spec.id);
      let window = known?.window ?? null;
      let line = known?.line ?? null;
      const node = this.view.nodeDOM(d.from);
      const dom = node instanceof Element ? node : null;
      const body = dom?.querySelector(":scope > tbody") ?? null;
      if (dom !== null && body !== null) {
        line = lineHeight(body, known?.spans ?? []) ?? line;
        const box = dom.getBoundingClientRect();
        const height = globalThis.innerHeight;
        if (box.bottom <= 0 || box.top >= height) window = null;
        else {
          const spans = known?.spans ?? [];
          const first = rowAt(body, spans, Math.max(0, box.top), line ?? GUESSED_ROW);
          const last = rowAt(body, spans, Math.min(height, box.bottom), line ?? GUESSED_ROW);
          const inside =
            window !== null &&
            (window.from === 0 || first - window.from >= KEEP_ROWS) &&
            (window.to >= rows - 1 || window.to - last >= KEEP_ROWS);
          if (!inside) {
            const margin = Math.max(MARGIN_ROWS, 2 * (last - first));
            window = { from: Math.max(0, first - margin), to: last + margin };
          }
        }
      }
      found.push({ id: spec.id, pos: d.from, rows, dom, window, line });
    }
    if (!this.drawRows(found)) return false;

    let unmeasured = false;
    let shown = "";
    let space = "";
    const live = new Set<number>();
    for (const { id, pos, rows, dom, window, line } of found) {
      live.add(id);
      // The selection's rows are shown apart only outside the window, so moving the cursor in view
      // rewrites no rule.
      const selected = selectedRows(state, pos).filter((r) => window === null || r < window.from || r > window.to);
      const spans = shownRows(window, selected, rows);
      this.tables.set(id, { dom, window, spans, line });
      if (line === null && spans.length > 0) unmeasured = true;
      const rules = windowRules(this.scope, id, spans, rows, line ?? GUESSED_ROW);
      shown += rules.shown;
      space += rules.space;
    }
    for (const id of [...this.tables.keys()]) if (!live.has(id)) this.tables.delete(id);
    const screen = (rules: string) => (rules === "" ? "" : `@media screen {\n${rules}}\n`);
    if (this.shownSheet.textContent !== screen(shown)) this.shownSheet.textContent = screen(shown);
    if (this.spaceSheet.textContent !== screen(space)) this.spaceSheet.textContent = screen(space);
    return unmeasured;
  }

  /**
   * Draws full the rows that came into a window and as shells those that left it; a table no
   * longer long and flat gets its shells drawn full. False when this has to wait for the editor's
   * update to end (a microtask then writes again).
   */
  private drawRows(found: readonly { id: number; dom: Element | null; window: Span | null }[]): boolean {
    const redraw: Element[] = [];
    const live = new Set<number>();
    const moved: { id: number; window: Span | null }[] = [];
    for (const { id, dom, window } of found) {
      live.add(id);
      const before = this.rows.window(id) ?? null;
      const same = before?.from === window?.from && before?.to === window?.to;
      if (!same) moved.push({ id, window });
      const rows = dom?.querySelector(":scope > tbody")?.children;
      if (rows === undefined) continue;
      // Also where the window stayed: rows added or removed above it move shells into it.
      if (window !== null) for (let r = window.from; r <= Math.min(window.to, rows.length - 1); r++) if (isShell(rows[r])) redraw.push(rows[r]);
      const inside = (w: Span | null, r: number) => w !== null && r >= w.from && r <= w.to;
      if (before !== null && !same)
        for (let r = before.from; r <= Math.min(before.to, rows.length - 1); r++) if (!inside(window, r) && !isShell(rows[r])) redraw.push(rows[r]);
    }
    for (const [id, known] of this.tables) {
      if (live.has(id)) continue;
      moved.push({ id, window: null });
      const body = known.dom?.isConnected ? known.dom.querySelector(":scope > tbody") : null;
      if (body) for (const row of body.children) if (isShell(row)) redraw.push(row);
    }
    if (moved.length === 0 && redraw.length === 0) return true;
    if (this.updating) {
      queueMicrotask(() => {
        if (!this.view.isDestroyed) this.refresh();
      });
      return false;
    }
    for (const { id, window } of moved) this.rows.setWindow(id, window);
    if (redrawRows(redraw)) this.view.updateState(this.view.state);
    return true;
  }

  destroy() {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    document.removeEventListener("scroll", this.onScroll, { capture: true });
    window.removeEventListener("resize", this.onScroll);
    window.removeEventListener("beforeprint", this.onBeforePrint);
    window.removeEventListener("afterprint", this.onAfterPrint);
    this.shownSheet.remove();
    this.spaceSheet.remove();
  }
}

/**
 * The rows of long tables holding the selection's ends, and the row on either side of each, as
 * [from, to]. They are shown by a class the editor draws with the row, before it puts the selection
 * in the page: Chromium placing a caret in a row without a box walked all the rows before it, and an
 * end of the selection at the end of a row (a cell selection ends after its last cell's paragraph)
 * walked all the hidden rows after it, for seconds in a long table. A shown neighbour stops the walk.
 */
export function editingRows(doc: Node, anchor: number, head: number): [number, number][] {
  const ranges: [number, number][] = [];
  for (const pos of [anchor, head]) {
    const $pos = doc.resolve(pos);
    if ($pos.depth < 2 || $pos.node(1).type.name !== "table" || $pos.node(1).childCount < LONG_TABLE_ROWS) continue;
    const table = $pos.node(1);
    const index = $pos.index(1);
    let from = $pos.before(2);
    if (index > 0) from -= table.child(index - 1).nodeSize;
    for (let r = Math.max(0, index - 1); r <= Math.min(table.childCount - 1, index + 1); r++) {
      const to = from + table.child(r).nodeSize;
      if (!ranges.some((range) => range[0] === from)) ranges.push([from, to]);
      from = to;
    }
  }
  return ranges.sort((a, b) => a[0] - b[0]);
}

interface Editing {
  set: DecorationSet;
  /** The ranges marked, as "from-to" pairs, to tell whether the set still fits the selection. */
  key: string;
}

const keyOf = (ranges: readonly (readonly [number, number])[]) => ranges.map((r) => `${r[0]}-${r[1]}`).join(",");

function editing(state: EditorState): Editing {
  const ranges = editingRows(state.doc, state.selection.anchor, state.selection.head);
  const marks = ranges.map(([from, to]) => Decoration.node(from, to, { class: EDITING_ROW_CLASS }, { [EDITING_ROW]: true }));
  return { set: DecorationSet.create(state.doc, marks), key: keyOf(ranges) };
}

const windowKey = new PluginKey<Editing>("rowWindow");

/** Shows the rows of long flat tables near the view and the selection; the others take no box. */
export function rowWindow(): Plugin<Editing> {
  const scope = `w${++views}`;
  const rows = new RowShells();
  return new Plugin<Editing>({
    key: windowKey,
    state: {
      init: (_, state) => editing(state),
      apply(tr, prev, _old, state) {
        if (!tr.docChanged && !tr.selectionSet) return prev;
        const wanted = keyOf(editingRows(state.doc, state.selection.anchor, state.selection.head));
        if (tr.docChanged) {
          const set = prev.set.map(tr.mapping, tr.doc);
          if (keyOf(set.find().map((d) => [d.from, d.to] as const)) === wanted) return { set, key: wanted };
        } else if (prev.key === wanted) return prev;
        return editing(state);
      },
    },
    props: {
      attributes: { [WINDOW_ATTR]: scope },
      decorations: (state) => windowKey.getState(state)?.set,
      nodeViews: { table_row: rowViews(() => rows) },
    },
    view: (view) => new RowWindow(view, scope, rows),
  });
}
