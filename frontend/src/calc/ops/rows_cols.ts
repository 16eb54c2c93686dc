// Inserting, deleting and duplicating rows and columns. Everything that names a position follows the
// moved cells: formulas of every sheet, defined names, merges, rule, validation, filter, print and chart
// ranges, notes, links and their tips, sizes, styled runs, frozen lines, outline levels, hidden lists, page
// breaks, the last sort, pictures and kept shapes anchored to cells, the places of charts, the ranges a kept chart part
// reads and the ranges of the file's tables. A deleted cell's reference becomes #REF!, a range loses its
// deleted part.
import type {
  CellEntry, ChartSpec, ConditionalRule, MergedRange, OdsShape, PassthroughPart, PictureCorner, Sheet, SheetPage, SheetPicture, SortState, ValidationCheck,
  Workbook,
} from "../../model";
import { keptPartText, withKeptPartText } from "../../writer/ops/kept_parts";
import { columnLabel, lettersToColumn, readCellKey } from "./a1";
import { activeIndex } from "./commit";
import { formulaOf } from "./literal";
import { adjustRefs, moveIndex, moveSpan, scanRefs, shiftFormula, type Structural } from "./refs";

const fold = (s: string) => s.toLowerCase();

function moveRange(r: MergedRange, s: Structural): MergedRange | null {
  // Inverted or empty ranges are left as they are rather than guessed at.
  if (r.endRow < r.startRow || r.endCol < r.startCol) return r;
  const [a, b] = s.axis === "row" ? [r.startRow, r.endRow] : [r.startCol, r.endCol];
  const span = moveSpan(a, b, s);
  if (span === null) return null;
  return s.axis === "row" ? { ...r, startRow: span[0], endRow: span[1] } : { ...r, startCol: span[0], endCol: span[1] };
}

function moveKeys(map: Readonly<Record<string, number>>, s: Structural): Record<string, number> {
  const out: Record<string, number> = {};
  for (const [k, v] of Object.entries(map ?? {})) {
    const i = Number(k);
    if (!Number.isInteger(i)) continue;
    const j = moveIndex(i, s);
    if (j !== null) out[String(j)] = v;
  }
  return out;
}

function moveList(list: readonly number[], s: Structural): number[] {
  const out = new Set<number>();
  for (const i of list ?? []) {
    const j = moveIndex(i, s);
    if (j !== null) out.add(j);
  }
  return [...out].sort((a, b) => a - b);
}

/** A picture's corner through the change; one in deleted lines goes to where they were, at their start. */
function moveCorner(c: PictureCorner, s: Structural): PictureCorner {
  const row = s.axis === "row";
  const j = moveIndex((row ? c.row : c.col) ?? 0, s);
  if (j !== null) return row ? { ...c, row: j } : { ...c, col: j };
  return row ? { ...c, row: s.at, dy: 0 } : { ...c, col: s.at, dx: 0 };
}

/**
 * What follows the cells it is anchored to, pictures and kept shapes alike, as both everyday
 * spreadsheets move them: two-cell anchors move and grow with their cells, one-cell anchors move.
 */
function moveAnchored<T extends SheetPicture>(p: T, s: Structural): T {
  const fixed = p.anchor === "absolute" || (p.anchor === "twoCell" && p.editAs === "absolute");
  if (fixed) return p;
  const from = moveCorner(p.from ?? {}, s);
  if (p.anchor !== "twoCell" || !p.to) return { ...p, from };
  if (p.editAs !== "oneCell") return { ...p, from, to: moveCorner(p.to, s) };
  // Moved, not sized: the far corner goes as far as the near one did.
  const key = s.axis === "row" ? "row" : "col";
  const by = (from[key] ?? 0) - (p.from?.[key] ?? 0);
  return { ...p, from, to: { ...p.to, [key]: (p.to[key] ?? 0) + by } };
}

function movePictures(pictures: readonly SheetPicture[], s: Structural): SheetPicture[] {
  return pictures.map((p) => moveAnchored(p, s));
}

/**
 * A kept xlsx drawing anchor (a shape, a line, a group) through the change: its corners' cells are
 * rewritten by the picture rule; an offset is set to 0 where its line was deleted.
 */
function moveDrawingShape(xml: string, s: Structural): string {
  const head = /^<([\w.-]+:)?(twoCellAnchor|oneCellAnchor|absoluteAnchor)\b([^>]*)>/.exec(xml);
  if (head === null) return xml;
  const ns = head[1] ?? "";
  const anchor = head[2].replace("Anchor", "");
  const editAs = /\beditAs\s*=\s*["']([^"']*)["']/.exec(head[3])?.[1];
  const field = (body: string, name: string) => new RegExp(`(<${ns}${name}>)\\s*(-?\\d+)\\s*(</${ns}${name}>)`).exec(body);
  const corner = (name: "from" | "to") => {
    const m = new RegExp(`<${ns}${name}>([\\s\\S]*?)</${ns}${name}>`).exec(xml);
    if (m === null) return null;
    const col = field(m[1], "col"), row = field(m[1], "row");
    if (col === null || row === null) return null;
    return { row: Number(row[2]), col: Number(col[2]), dx: 1, dy: 1 };
  };
  const from = corner("from");
  if (from === null) return xml;
  const to = corner("to");
  const moved = moveAnchored({ anchor, editAs, from, to }, s);
  const write = (text: string, name: "from" | "to", c: PictureCorner | null | undefined) =>
    c == null
      ? text
      : text.replace(new RegExp(`(<${ns}${name}>)([\\s\\S]*?)(</${ns}${name}>)`), (_all, open: string, body: string, close: string) => {
          let next = body;
          const set = (tag: string, value: number) => {
            next = next.replace(new RegExp(`(<${ns}${tag}>)\\s*-?\\d+\\s*(</${ns}${tag}>)`), `$1${value}$2`);
          };
          set("col", c.col ?? 0);
          set("row", c.row ?? 0);
          if (c.dx === 0) set("colOff", 0);
          if (c.dy === 0) set("rowOff", 0);
          return open + next + close;
        });
  return write(write(xml, "from", moved.from), "to", moved.to);
}

const ODS_END = /(\btable:end-cell-address=")((?:'(?:[^']|'')*'|[^."]*)\.)\$?([A-Za-z]{1,3})\$?(\d+)(")/;

/**
 * A kept ods shape through the change: one standing in a cell moves with it, and one that names
 * the cell its far corner stands in grows with lines inserted between them, as with pictures.
 */
function moveOdsShape(shape: OdsShape, s: Structural): OdsShape {
  if (shape.row == null || shape.col == null) return shape;
  const end = ODS_END.exec(shape.xml);
  const to = end ? { row: Number(end[4]) - 1, col: lettersToColumn(end[3].toUpperCase()), dx: 1, dy: 1 } : null;
  const moved = moveAnchored({ anchor: to ? "twoCell" : "oneCell", from: { row: shape.row, col: shape.col, dx: 1, dy: 1 }, to }, s);
  const zero = (xml: string, attrs: readonly string[]) =>
    attrs.reduce((x, a) => x.replace(new RegExp(`(\\b${a}=")[^"]*(")`), (_m, open: string, close: string) => `${open}0cm${close}`), xml);
  const offsets = (c: PictureCorner, x: string, y: string) => [...(c.dx === 0 ? [x] : []), ...(c.dy === 0 ? [y] : [])];
  // The near corner's place in its cell is the shape's own place; the far corner's is named apart.
  const nearFrom = moved.from ?? {};
  let xml = shape.xml.replace(/^<[^>]*>/, (open) => zero(open, offsets(nearFrom, "svg:x", "svg:y")));
  if (end && moved.to) {
    const t = moved.to;
    xml = xml.replace(ODS_END, (_a, a: string, sheet: string, _c: string, _r: string, z: string) => `${a}${sheet}${columnLabel(t.col ?? 0)}${(t.row ?? 0) + 1}${z}`);
    xml = xml.replace(/^<[^>]*>/, (open) => zero(open, offsets(t, "table:end-x", "table:end-y")));
  }
  if (xml === shape.xml && nearFrom.row === shape.row && nearFrom.col === shape.col) return shape;
  return { ...shape, xml, row: nearFrom.row ?? shape.row, col: nearFrom.col ?? shape.col };
}

// The size the file writers count for a line without its own when they place a chart.
const CHART_COL_PX = 85.344;
const CHART_ROW_PX = 17.088;
// Places are kept to a tenth of a pixel: a point that close to an edge stands on it.
const NEAR_PX = 0.05;

/** The near edge of line `i`, in pixels from the sheet's corner, as a chart's place counts it. */
function lineEdge(sizes: Readonly<Record<string, number>>, fallback: number, i: number): number {
  let px = fallback * i;
  for (const [k, v] of Object.entries(sizes ?? {})) {
    const j = Number(k);
    if (Number.isInteger(j) && j < i && Number.isFinite(v) && v >= 0) px += v - fallback;
  }
  return px;
}

/**
 * Charts move with the cells under them and grow with lines inserted across them, as both everyday
 * spreadsheets move a chart anchored to two cells; deleted lines under a chart take their size off it.
 */
function moveCharts(charts: readonly ChartSpec[], sheet: Sheet, s: Structural): ChartSpec[] {
  const row = s.axis === "row";
  const fallback = row ? CHART_ROW_PX : CHART_COL_PX;
  const sizes = row ? sheet.rowHeights : sheet.colWidths;
  const start = lineEdge(sizes, fallback, s.at);
  // Inserted lines have no size of their own yet.
  const span = s.kind === "insert" ? s.count * fallback : lineEdge(sizes, fallback, s.at + s.count) - start;
  const move = (p: number, near: boolean): number => {
    if (s.kind === "insert") return p > start + NEAR_PX || (near && p >= start - NEAR_PX) ? p + span : p;
    if (p <= start) return p;
    return p < start + span ? start : p - span;
  };
  return charts.map((c) => {
    const [at, size] = row ? [c.yPx, c.heightPx] : [c.xPx, c.widthPx];
    if (!Number.isFinite(at) || !Number.isFinite(size)) return c;
    const near = move(at, true);
    const far = Math.max(near, move(at + size, false));
    if (near === at && far === at + size) return c;
    return row ? { ...c, yPx: near, heightPx: far - near } : { ...c, xPx: near, widthPx: far - near };
  });
}

function moveNotes<T>(comments: Readonly<Record<string, T>>, s: Structural): Record<string, T> {
  const out: Record<string, T> = {};
  for (const [k, v] of Object.entries(comments ?? {})) {
    const pos = readCellKey(k);
    if (pos === null) {
      out[k] = v;
      continue;
    }
    const j = moveIndex(s.axis === "row" ? pos.row : pos.col, s);
    if (j === null) continue;
    out[s.axis === "row" ? `${j}:${pos.col}` : `${pos.row}:${j}`] = v;
  }
  return out;
}

/** An A1 range text (as charts keep it) through the change; unchanged when it names no cells. */
/** The last sort through the change: its rows with its range, its keys with their columns; gone with its range or its every key. */
function moveSort(sort: SortState, s: Structural): SortState | null {
  const range = moveRange(sort.range, s);
  if (range === null) return null;
  if (s.axis === "row") return { ...sort, range };
  const keys = sort.keys.flatMap((k) => {
    const col = moveIndex(k.col, s);
    return col === null ? [] : [{ ...k, col }];
  });
  return keys.length === 0 ? null : { range, keys };
}

function moveRangeText(text: string, s: Structural, onSheet: (sheet: string | null) => boolean): string {
  const adjusted = adjustRefs(`=${text}`, s, onSheet);
  return adjusted.slice(1);
}

function adjustText(text: string, s: Structural, onSheet: (sheet: string | null) => boolean): string {
  return scanRefs(text).length === 0 ? text : adjustRefs(text, s, onSheet);
}

/** A rule's or validation's formula, kept without "=", through the change. */
function adjustBody(text: string, s: Structural, onSheet: (sheet: string | null) => boolean): string {
  return adjustText(`=${text}`, s, onSheet).slice(1);
}

// Thresholds of these operators are formulas; the others hold a text to look for or a count.
const FORMULA_THRESHOLDS = new Set(["gt", "gte", "lt", "lte", "eq", "between", "expression"]);

function moveRule(r: ConditionalRule, s: Structural, onSheet: (sheet: string | null) => boolean): ConditionalRule | null {
  const range = moveRange(r.range, s);
  if (range === null) return null;
  if (!FORMULA_THRESHOLDS.has(r.operator)) return { ...r, range };
  const threshold2 = r.threshold2 === null ? null : adjustBody(r.threshold2, s, onSheet);
  return { ...r, range, threshold: adjustBody(r.threshold, s, onSheet), threshold2 };
}

function moveCheck(c: ValidationCheck, s: Structural, onSheet: (sheet: string | null) => boolean): ValidationCheck {
  return {
    ...c,
    ...(c.formula1 === undefined ? {} : { formula1: adjustBody(c.formula1, s, onSheet) }),
    ...(c.formula2 === undefined ? {} : { formula2: adjustBody(c.formula2, s, onSheet) }),
  };
}

const WHOLE_LINES = /^(\$?)([A-Za-z]{1,3}|\d+):(\$?)([A-Za-z]{1,3}|\d+)$/;

/** Whole rows ("1:2") or columns ("A:B") through the change; null once all of them are deleted. */
function moveLines(text: string, s: Structural): string | null {
  const m = WHOLE_LINES.exec(text.trim());
  if (m === null) return text;
  const rows = /\d/.test(m[2]);
  if (rows !== /\d/.test(m[4])) return text;
  if (rows !== (s.axis === "row")) return text;
  const index = (t: string) => (rows ? Number(t) - 1 : lettersToColumn(t.toUpperCase()));
  const span = moveSpan(index(m[2]), index(m[4]), s);
  if (span === null) return null;
  const label = (i: number) => (rows ? String(i + 1) : columnLabel(i));
  return `${m[1]}${label(span[0])}:${m[3]}${label(span[1])}`;
}

function movePage(page: SheetPage, s: Structural): SheetPage {
  let printArea = page.printArea;
  if (printArea) {
    const moved = moveRangeText(printArea, s, () => true);
    printArea = moved.includes("#REF!") ? null : moved;
  }
  const titleRows = page.titleRows ? moveLines(page.titleRows, s) : page.titleRows;
  const titleCols = page.titleCols ? moveLines(page.titleCols, s) : page.titleCols;
  // A manual break goes with the line it puts first on a page, and with it when deleted.
  const breaks = (lines: readonly number[]) =>
    lines.flatMap((b) => {
      const moved = moveIndex(b, s);
      return moved === null || moved === 0 ? [] : [moved];
    });
  return {
    ...page,
    printArea,
    titleRows,
    titleCols,
    ...(page.rowBreaks && s.axis === "row" ? { rowBreaks: breaks(page.rowBreaks) } : {}),
    ...(page.colBreaks && s.axis === "col" ? { colBreaks: breaks(page.colBreaks) } : {}),
  };
}

/** The count of frozen lines: they grow by lines inserted among them and lose the deleted ones. */
function moveFrozen(count: number, s: Structural): number {
  if (!(count > 0)) return count;
  const span = moveSpan(0, count - 1, s);
  return span === null ? 0 : span[1] + 1;
}

/** Runs' first and last lines through the change, runs left empty dropped. */
function moveRuns<T>(runs: readonly T[], s: Structural, lo: keyof T, hi: keyof T): T[] {
  return runs.flatMap((r) => {
    const span = moveSpan(r[lo] as number, r[hi] as number, s);
    return span === null ? [] : [{ ...r, [lo]: span[0], [hi]: span[1] }];
  });
}

/** The workbook with lines inserted or deleted on the sheet at `index`. */
export function restructure(workbook: Workbook, index: number, s: Structural): Workbook {
  const target = workbook.sheets[index];
  const name = fold(target.name);
  const sheets = workbook.sheets.map((sheet, i) => {
    const own = i === index;
    const onSheet = (prefix: string | null) => (prefix === null ? own : fold(prefix) === name);
    const cells: CellEntry[] = [];
    let changed = false;
    for (const e of sheet.cells) {
      let row = e.row;
      let col = e.col;
      if (own) {
        const moved = moveIndex(s.axis === "row" ? e.row : e.col, s);
        if (moved === null) {
          changed = true;
          continue;
        }
        if (s.axis === "row") row = moved;
        else col = moved;
      }
      const raw = adjustText(e.raw, s, onSheet);
      const formula = e.formula === null ? null : adjustText(e.formula, s, onSheet);
      if (row === e.row && col === e.col && raw === e.raw && formula === e.formula) {
        cells.push(e);
        continue;
      }
      changed = true;
      cells.push({ ...e, row, col, raw, formula });
    }
    // A sheet's own names read an unqualified reference as on their sheet.
    const names = sheet.definedNames === undefined ? {} : { definedNames: adjustNames(sheet.definedNames, s, onSheet) };
    if (!own) return changed || sheet.definedNames !== undefined ? { ...sheet, cells, ...names } : sheet;
    const rowAxis = s.axis === "row";
    return {
      ...sheet,
      ...names,
      cells,
      colWidths: rowAxis ? sheet.colWidths : moveKeys(sheet.colWidths, s),
      rowHeights: rowAxis ? moveKeys(sheet.rowHeights, s) : sheet.rowHeights,
      merges: (sheet.merges ?? []).map((m) => moveRange(m, s)).filter((m): m is MergedRange => m !== null),
      ...(sheet.arrayFormulas === undefined
        ? {}
        : { arrayFormulas: sheet.arrayFormulas.map((m) => moveRange(m, s)).filter((m): m is MergedRange => m !== null) }),
      conditionalRules: (sheet.conditionalRules ?? []).flatMap((r) => moveRule(r, s, onSheet) ?? []),
      dataValidations: (sheet.dataValidations ?? []).flatMap((r) => {
        const range = moveRange(r.range, s);
        if (range === null) return [];
        return [r.check ? { ...r, range, check: moveCheck(r.check, s, onSheet) } : { ...r, range }];
      }),
      ...(sheet.scaleRules === undefined
        ? {}
        : { scaleRules: sheet.scaleRules.flatMap((r) => { const range = moveRange(r.range, s); return range ? [{ ...r, range }] : []; }) }),
      charts: moveCharts(sheet.charts ?? [], sheet, s).map((c) => ({ ...c, dataRange: moveRangeText(c.dataRange, s, onSheet) })),
      comments: moveNotes(sheet.comments, s),
      hiddenRows: rowAxis ? moveList(sheet.hiddenRows, s) : sheet.hiddenRows,
      hiddenCols: rowAxis ? sheet.hiddenCols : moveList(sheet.hiddenCols, s),
      ...(sheet.autoFilter ? { autoFilter: moveRange(sheet.autoFilter, s) } : {}),
      ...(sheet.sortState ? { sortState: moveSort(sheet.sortState, s) } : {}),
      ...(rowAxis && sheet.rowOutline !== undefined ? { rowOutline: moveKeys(sheet.rowOutline, s) } : {}),
      ...(!rowAxis && sheet.colOutline !== undefined ? { colOutline: moveKeys(sheet.colOutline, s) } : {}),
      ...(rowAxis && sheet.rowCollapsed !== undefined ? { rowCollapsed: moveList(sheet.rowCollapsed, s) } : {}),
      ...(rowAxis && sheet.fittedRows !== undefined ? { fittedRows: moveList(sheet.fittedRows, s) } : {}),
      ...(!rowAxis && sheet.colCollapsed !== undefined ? { colCollapsed: moveList(sheet.colCollapsed, s) } : {}),
      ...(sheet.richText !== undefined ? { richText: moveNotes(sheet.richText, s) } : {}),
      ...(sheet.commentAuthors !== undefined ? { commentAuthors: moveNotes(sheet.commentAuthors, s) } : {}),
      ...(sheet.shownComments !== undefined ? { shownComments: moveNotes(sheet.shownComments, s) } : {}),
      ...(sheet.hyperlinks !== undefined ? { hyperlinks: moveNotes(sheet.hyperlinks, s) } : {}),
      ...(sheet.hyperlinkTips !== undefined ? { hyperlinkTips: moveNotes(sheet.hyperlinkTips, s) } : {}),
      ...(sheet.pictures !== undefined ? { pictures: movePictures(sheet.pictures, s) } : {}),
      ...(sheet.drawingShapes !== undefined ? { drawingShapes: sheet.drawingShapes.map((x) => moveDrawingShape(x, s)) } : {}),
      ...(sheet.odsShapes !== undefined ? { odsShapes: sheet.odsShapes.map((x) => moveOdsShape(x, s)) } : {}),
      ...(sheet.page ? { page: movePage(sheet.page, s) } : {}),
      ...(!rowAxis && sheet.colRuns !== undefined ? { colRuns: moveRuns(sheet.colRuns, s, "startCol", "endCol") } : {}),
      ...(rowAxis && sheet.rowRuns !== undefined ? { rowRuns: moveRuns(sheet.rowRuns, s, "startRow", "endRow") } : {}),
      ...movePanes(sheet, s),
    };
  });
  // A workbook name reads an unqualified reference as on the active sheet.
  const active = activeIndex(workbook) === index;
  const definedNames = adjustNames(workbook.definedNames ?? {}, s, (prefix) => (prefix === null ? active : fold(prefix) === name));
  const passthrough = moveChartParts(moveTables(workbook.passthrough, target.tables, s), workbook, name, s);
  return { ...workbook, sheets, definedNames, ...(passthrough === workbook.passthrough ? {} : { passthrough }) };
}

/**
 * The kept parts with the ranges of the sheet's tables through the change: a table grows with lines
 * inserted inside it and moves with lines before it, as every other reference does. A table whose
 * every line is deleted keeps its range; the save then leaves it out, its header gone.
 */
function moveTables(parts: PassthroughPart[], tables: readonly string[] | undefined, s: Structural): PassthroughPart[] {
  let out = parts;
  for (const path of tables ?? []) {
    const xml = keptPartText(out, path);
    if (xml === null) continue;
    const moved = xml.replace(/(<(?:\w+:)?(?:table|autoFilter|sortState|sortCondition)\b[^>]*?\sref=")([^"]*)(")/g, (all, head: string, ref: string, tail: string) => {
      const next = moveRangeText(ref, s, () => true);
      return next.includes("#REF!") ? all : head + next + tail;
    });
    if (moved !== xml) out = withKeptPartText(out, path, moved);
  }
  return out;
}

const KEPT_CHART = "kept:";
const XML_TEXT: Record<string, string> = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&apos;": "'" };

/**
 * The kept chart parts with the ranges their series read through the change, as formulas follow
 * it: the part is written back in a save only while it reads as the chart, with its colours and
 * axes, and its series' cells are the moved ones.
 */
function moveChartParts(parts: PassthroughPart[], workbook: Workbook, name: string, s: Structural): PassthroughPart[] {
  let out = parts;
  for (const sheet of workbook.sheets) {
    // An unqualified range in a chart reads on the chart's own sheet.
    const own = fold(sheet.name) === name;
    const onSheet = (prefix: string | null) => (prefix === null ? own : fold(prefix) === name);
    for (const chart of sheet.charts ?? []) {
      if (!chart.id.startsWith(KEPT_CHART)) continue;
      const path = chart.id.slice(KEPT_CHART.length);
      const xml = keptPartText(out, path);
      if (xml === null) continue;
      const moved = xml.replace(/(<(\w+:)?f>)([^<]*)(<\/(\w+:)?f>)/g, (_all: string, head: string, _ns: string, body: string, tail: string) => {
        const text = body.replace(/&(amp|lt|gt|quot|apos);/g, (e) => XML_TEXT[e]);
        const next = moveRangeText(text, s, onSheet);
        if (next === text) return _all;
        return head + next.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + tail;
      });
      if (moved !== xml) out = withKeptPartText(out, path, moved);
    }
  }
  return out;
}

/** The frozen lines and the first line shown past them; a first line deleted falls back to the one past the frozen lines. */
function movePanes(sheet: Sheet, s: Structural): Partial<Sheet> {
  const rowAxis = s.axis === "row";
  const frozen = rowAxis ? { freezeRows: moveFrozen(sheet.freezeRows, s) } : { freezeCols: moveFrozen(sheet.freezeCols, s) };
  const key = rowAxis ? "paneTopRow" : "paneLeftCol";
  const first = sheet[key];
  if (first === undefined || first === null) return frozen;
  const moved = moveIndex(first, s);
  const line = rowAxis ? frozen.freezeRows! : frozen.freezeCols!;
  return { ...frozen, [key]: moved === null || moved < line ? null : moved };
}

function adjustNames(names: Readonly<Record<string, string>>, s: Structural, onSheet: (sheet: string | null) => boolean): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of Object.entries(names)) {
    const text = v.trimStart().startsWith("=") ? v : `=${v}`;
    const adjusted = adjustText(text, s, onSheet);
    out[k] = v.trimStart().startsWith("=") ? adjusted : adjusted.slice(1);
  }
  return out;
}

/** Row `r` (or column) copied right after itself, with the copy's relative references moved by one. */
export function duplicateLine(workbook: Workbook, index: number, axis: "row" | "col", at: number): Workbook {
  const inserted = restructure(workbook, index, { axis, at: at + 1, count: 1, kind: "insert" });
  const source = workbook.sheets[index];
  const sheet = inserted.sheets[index];
  const copies: CellEntry[] = [];
  for (const e of source.cells) {
    if ((axis === "row" ? e.row : e.col) !== at) continue;
    const raw = formulaOf(e.raw) !== null ? shiftFormula(e.raw, axis === "row" ? 1 : 0, axis === "col" ? 1 : 0) : e.raw;
    copies.push({
      row: axis === "row" ? at + 1 : e.row,
      col: axis === "col" ? at + 1 : e.col,
      raw,
      formula: formulaOf(raw),
      value: structuredClone(e.value),
      style: e.style ? { ...e.style } : null,
    });
  }
  const sizes = axis === "row" ? { ...sheet.rowHeights } : { ...sheet.colWidths };
  const stored = (axis === "row" ? source.rowHeights : source.colWidths)?.[at];
  if (stored !== undefined) sizes[String(at + 1)] = stored;
  const comments = { ...sheet.comments };
  for (const [k, v] of Object.entries(source.comments ?? {})) {
    const pos = readCellKey(k);
    if (pos && (axis === "row" ? pos.row : pos.col) === at) comments[axis === "row" ? `${at + 1}:${pos.col}` : `${pos.row}:${at + 1}`] = v;
  }
  const merges = [...sheet.merges];
  for (const m of source.merges ?? []) {
    const lone = axis === "row" ? m.startRow === at && m.endRow === at : m.startCol === at && m.endCol === at;
    if (lone) merges.push(axis === "row" ? { ...m, startRow: at + 1, endRow: at + 1 } : { ...m, startCol: at + 1, endCol: at + 1 });
  }
  // The copy of a row sized to its text stays sized to its text.
  const fitted = axis === "row" && source.fittedRows?.includes(at) && stored !== undefined;
  const next: Sheet = {
    ...sheet,
    cells: [...sheet.cells, ...copies],
    merges,
    comments,
    ...(axis === "row" ? { rowHeights: sizes } : { colWidths: sizes }),
    ...(fitted ? { fittedRows: [...new Set([...(sheet.fittedRows ?? []), at + 1])].sort((a, b) => a - b) } : {}),
  };
  return { ...inserted, sheets: inserted.sheets.map((s, i) => (i === index ? next : s)) };
}

/** For messages: "C" or "7". */
export function lineLabel(axis: "row" | "col", at: number): string {
  return axis === "row" ? String(at + 1) : columnLabel(at);
}

/** Spread into a sheet whose frozen lines change: the scrolled part starts right past them again. */
export const AT_FROZEN_LINES = { paneTopRow: null, paneLeftCol: null } as const;
