// Spreadsheet payload: workbook, sheets, cells, styles, rules and charts.
import type { DocumentMetadata, PassthroughPart } from "./common";

export type FormulaLocale = "en" | "tr";

export type CellErrorCode = "div0" | "ref" | "name" | "value" | "na" | "circ" | "num" | "spill" | "parse" | "null" | "calc" | "getting_data";

export type CellValue =
  | { type: "empty" }
  | { type: "number"; v: number }
  | { type: "text"; v: string }
  | { type: "bool"; v: boolean }
  | { type: "error"; code: CellErrorCode };

/** Past "right", as files give them: spread to both edges, repeated to fill the cell, centred over the empty cells to its right aligned alike, spread on every line. */
export type CellHAlign = "general" | "left" | "center" | "right" | "justify" | "fill" | "centerAcross" | "distributed";
/** Past "bottom": lines spread from top to bottom. */
export type CellVAlign = "top" | "middle" | "bottom" | "justify" | "distributed";

/** A side's line as its file named it ("thin", "medium", "double", "dashed", ...) and its colour (#RRGGBB, null: automatic). */
export interface BorderLine {
  style: string;
  color: string | null;
}

export interface CellBorders {
  left: BorderLine | null;
  right: BorderLine | null;
  top: BorderLine | null;
  bottom: BorderLine | null;
  /** Diagonals from the top left and from the bottom left corner; present only when set. */
  diagonalDown?: BorderLine | null;
  diagonalUp?: BorderLine | null;
}

export interface CellStyle {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  fontFamily: string | null;
  fontSizePt: number | null;
  textColor: string | null;
  fillColor: string | null;
  hAlign: CellHAlign;
  /** null: not set, drawn at the bottom as both file formats' default. */
  vAlign: CellVAlign | null;
  wrapText: boolean;
  borderAll: boolean;
  formatCode: string | null;
  /** The lines a file gave each side, saved in place of the frame borderAll stands for; present only when read from a file. */
  borders?: CellBorders | null;
  /** A line through the text; present only when set. */
  strike?: boolean;
  /** Degrees the text is turned counter-clockwise (-90 to 90), or its letters stacked; present only when set. */
  rotation?: number | null;
  stacked?: boolean;
  /** Indent levels from the aligned side, and text shrunk to fit; present only when set. */
  indent?: number | null;
  shrinkToFit?: boolean;
  /** A pattern fill as its file named it ("darkGrid", "lightUp", ...) in fillColor over patternBack; present only when read from a file. */
  fillPattern?: string | null;
  patternBack?: string | null;
  /** Once the sheet is protected: the cell stays editable, its formula is hidden; present only when set. */
  unlocked?: boolean;
  hideFormula?: boolean;
  /** Colours the file gave as its theme's ("text", "fill", "patternBack", border sides), saved as the theme's again while the colour is still rgb; present only when read from a file. */
  themeColors?: Record<string, ThemeColor>;
  /** The underline drawn twice (set with `underline`), the text raised or lowered; present only when set. */
  doubleUnderline?: boolean;
  superscript?: boolean;
  subscript?: boolean;
}

/** A theme colour of a file by its number, lightened (tint > 0) or darkened, and the colour (#RRGGBB) it was when read. */
export interface ThemeColor {
  theme: number;
  tint?: number;
  rgb: string;
}

export interface CellEntry {
  row: number;
  col: number;
  raw: string;
  formula: string | null;
  value: CellValue;
  style: CellStyle | null;
  /** A formula of a program without dynamic arrays, read from its file: it never spills (a range it gives meets its own row or column). Present only when set. */
  intersects?: boolean;
  /** A formula its file marks as a dynamic array: saved with that mark again. Present only when set. */
  dynamicArray?: boolean;
}

export interface MergedRange {
  startRow: number;
  startCol: number;
  endRow: number;
  endCol: number;
}

/**
 * "expression": the threshold is a formula (without "=", relative to the range's first cell) that holds for the cells it colours.
 * "top"/"bottom": the threshold is a count ("10") or share ("10%") of the highest or lowest values. "duplicate"/"unique": no
 * threshold. "aboveAverage"/"belowAverage": the mean itself counts too where the threshold is "=".
 */
export type ConditionalOp =
  | "gt" | "gte" | "lt" | "lte" | "eq" | "contains" | "between"
  | "expression" | "top" | "bottom" | "duplicate" | "unique" | "aboveAverage" | "belowAverage";

export interface ConditionalRule {
  id: string;
  range: MergedRange;
  operator: ConditionalOp;
  threshold: string;
  threshold2: string | null;
  /** "": the rule sets no fill, the cell keeps its own. */
  fillColor: string;
  textColor: string | null;
  /** The rest of the rule's format, each present only when set; what it leaves off keeps the cell's own, and a flag set to false switches the cell's own off. */
  bold?: boolean | null;
  italic?: boolean | null;
  underline?: boolean | null;
  strike?: boolean | null;
  formatCode?: string | null;
  borders?: CellBorders | null;
  /** The rule's own font size, and its colours given as the theme's ("text", "fill"); present only when set. */
  fontSizePt?: number | null;
  themeColors?: Record<string, ThemeColor>;
}

/** One stop of a colour scale, data bar or icon set: where it stands ("min", "max", "num", "percent", "percentile", "formula"), its value, and for a colour scale its colour. */
export interface ScaleStop {
  type: string;
  value: string | null;
  color: string | null;
}

/** A conditional format that shades by value, kept as its file gave it. */
export interface ScaleRule {
  range: MergedRange;
  kind: "colorScale" | "dataBar" | "iconSet";
  stops: ScaleStop[];
  /** A data bar's colour. */
  color: string | null;
  /** An icon set's name as the file gave it ("3TrafficLights1", ...). */
  iconSet: string | null;
  reverse: boolean;
  showValue: boolean;
}

/** Page margins of a printed sheet, in inches. */
export interface SheetMargins {
  left: number;
  right: number;
  top: number;
  bottom: number;
  header: number;
  footer: number;
}

/** How a sheet prints, as its file gave it. */
export interface SheetPage {
  landscape: boolean;
  /** The paper by its xlsx number (1 Letter, 9 A4, ...); null for the default. */
  paperSize: number | null;
  margins: SheetMargins | null;
  /** Percent of the size; null when fitted or at 100. */
  scale: number | null;
  fitToPage: boolean;
  /** Pages across and down when fitted (0: as many as it takes). */
  fitWidth: number;
  fitHeight: number;
  /** "A1:E10" (several blocks "A1:B5,D1:E5"); rows ("1:2") and columns ("A:B") printed on every page. */
  printArea: string | null;
  titleRows: string | null;
  titleCols: string | null;
  /** Header and footer in the xlsx codes ("&LLeft&CPage &P&RRight"); present only when set. */
  header?: string | null;
  footer?: string | null;
  /** Bands of even pages and of the first page where they differ (empty: none shown there); present only when set. */
  evenHeader?: string | null;
  evenFooter?: string | null;
  firstHeader?: string | null;
  firstFooter?: string | null;
  /** Printed with the grid's lines and the headings, centred across and down; present only when set. */
  printGrid?: boolean;
  printHeadings?: boolean;
  centerAcross?: boolean;
  centerDown?: boolean;
  /** Pages across before down, the first page's number, and the zero-based rows and columns a manual break puts first on a page; present only when set. */
  overThenDown?: boolean;
  firstPageNumber?: number | null;
  rowBreaks?: number[];
  colBreaks?: number[];
}

/** What a validation allows beyond a plain list, kept as the file gave it. */
export interface ValidationCheck {
  /** "list", "whole", "decimal", "date", "time", "textLength" or "custom". */
  kind?: string;
  operator?: string;
  formula1?: string;
  formula2?: string;
  allowBlank?: boolean;
  showInput?: boolean;
  showError?: boolean;
  errorStyle?: string;
  inputTitle?: string;
  inputMessage?: string;
  errorTitle?: string;
  errorMessage?: string;
}

export interface DataValidationRule {
  id: string;
  range: MergedRange;
  options: string[];
  /** None for a plain list. */
  check?: ValidationCheck | null;
}

/** Whether the rule offers its options as a drop-down list. */
export function isListRule(rule: DataValidationRule): boolean {
  return !rule.check || (rule.check.kind ?? "list") === "list";
}

export type ChartKind = "bar" | "line" | "area" | "pie" | "scatter";

export interface ChartSpec {
  id: string;
  title: string;
  kind: ChartKind;
  /**
   * A1 range on the chart's sheet: categories in its first column, a series in each further one,
   * names in its first row when that holds text.
   */
  dataRange: string;
  xPx: number;
  yPx: number;
  widthPx: number;
  heightPx: number;
}

export interface Sheet {
  id: string;
  name: string;
  cells: CellEntry[];
  /** Column index (decimal text) to width in pixels. */
  colWidths: Record<string, number>;
  rowHeights: Record<string, number>;
  merges: MergedRange[];
  freezeRows: number;
  freezeCols: number;
  conditionalRules: ConditionalRule[];
  charts: ChartSpec[];
  /** Keyed "row:col", both zero-based. */
  comments: Record<string, string>;
  dataValidations: DataValidationRule[];
  /** Optional: builders leave it out unless a colour is set. */
  tabColor?: string | null;
  protected: boolean;
  hiddenRows: number[];
  hiddenCols: number[];
  /** Blocks of legacy array formulas: the formula in the top-left cell fills the block. */
  arrayFormulas?: MergedRange[];
  /** A sheet left off the tabs; absent for a shown one. */
  state?: "hidden" | "veryHidden";
  /** The range under the filter buttons. */
  autoFilter?: MergedRange | null;
  /** Outline levels (1 to 7) of grouped rows and columns, by zero-based index. */
  rowOutline?: Record<string, number>;
  colOutline?: Record<string, number>;
  /** Rows and columns carrying a closed group's mark (the one just past the group), ascending. */
  rowCollapsed?: number[];
  colCollapsed?: number[];
  /** Keyed "row:col": a text cell's formatting runs as its file held them, written back while the cell shows their text. */
  richText?: Record<string, string>;
  /** Names of this sheet's own (name to definition, as the workbook's): on this sheet they win over a workbook name of the same name. */
  definedNames?: Record<string, string>;
  /** Keyed "row:col": where a cell's link leads, an address or "#Sheet!A1" for a place in the workbook. */
  hyperlinks?: Record<string, string>;
  /** How the sheet prints; absent for the defaults. */
  page?: SheetPage | null;
  /** Colour scales, data bars and icon sets, after the comparison rules. */
  scaleRules?: ScaleRule[];
  /** The height in px of rows without one of their own, as the file gave it (kept for the save). */
  defaultRowHeight?: number | null;
  /** The width in px of columns without one of their own, as the file gave it (kept for the save). */
  defaultColWidth?: number | null;
  /** The file's table parts on this sheet, kept and linked again on an xlsx save while their header cells still name their columns; present only when read from a file. */
  tables?: string[];
  /** The pictures placed on the sheet, as the file gave them; present only when it has some. */
  pictures?: SheetPicture[];
  /** The anchors of an xlsx drawing's shapes, lines and groups, as the file held them; present only when it has some. */
  drawingShapes?: string[];
  /** The drawing shapes of an ods sheet, as the file held them; present only when it has some. */
  odsShapes?: OdsShape[];
  /** "{row}:{col}" -> the tip a cell's link shows; present only when set. */
  hyperlinkTips?: Record<string, string>;
  /** The sort last applied under the filter buttons: the rows it sorted (below their header) and its keys; present only when set. */
  sortState?: SortState | null;
  /** Magnification in percent, and grid lines hidden on screen; present only when set. */
  zoom?: number | null;
  hideGrid?: boolean;
  /** Runs of columns a file gave as one, with their own style; present only when read from a file. */
  colRuns?: ColumnRun[];
  /** Rows styled as a whole: the style of their empty cells, over a column's; present only when read from a file. */
  rowRuns?: RowRun[];
  /** Keyed "row:col": who wrote the cell's comment; present only when a file named them. */
  commentAuthors?: Record<string, string>;
  /** Keyed "row:col": true for a comment shown at all times rather than under the pointer; present only when a file showed one. */
  shownComments?: Record<string, boolean>;
  /** How the protected sheet is locked, as its file held it (kept for the save). */
  protection?: SheetProtection | null;
  /** The sheet's own names kept out of the lists users pick names from, ascending; kept for the next save. */
  hiddenNames?: string[];
  /** The first row and column the frozen panes' scrolled part shows; absent for the ones right past the frozen lines. */
  paneTopRow?: number | null;
  paneLeftCol?: number | null;
  /** Rows whose stored height the file's program fitted to their text rather than set by hand, ascending; a save leaves them free to grow. */
  fittedRows?: number[];
}

/** What a protected sheet still allows (xlsx action names) and its password's hash as the file held it. */
/** One key of a sort: the column sorted by, and whether from the largest down. */
export interface SortKey {
  col: number;
  descending?: boolean;
}

/** A corner of a picture: the cell it falls in and how far into that cell, in px (absent: 0). */
export interface PictureCorner {
  row?: number;
  col?: number;
  dx?: number;
  dy?: number;
}

/**
 * A picture on a sheet: "twoCell" moves and sizes with the cells under `from` and `to` (only moves
 * with `editAs` "oneCell", stays with "absolute"), "oneCell" moves with the cell under `from`,
 * "absolute" stays where it is. Its other fields travel as they came.
 */
export interface SheetPicture {
  anchor?: string;
  editAs?: string | null;
  from?: PictureCorner;
  to?: PictureCorner | null;
  [field: string]: unknown;
}

/** An ods drawing shape: its element and the styles it names, standing in the cell at `row`, `col` when given, else on the sheet. */
export interface OdsShape {
  xml: string;
  styles: string;
  row?: number | null;
  col?: number | null;
}

export interface SortState {
  range: MergedRange;
  keys: SortKey[];
}

export interface SheetProtection {
  allowed?: string[];
  password?: string | null;
  algorithm?: string | null;
  hash?: string | null;
  salt?: string | null;
  spinCount?: number | null;
  key?: string | null;
  keyDigest?: string | null;
  keyDigest2?: string | null;
}

/** A run of rows styled as a whole. */
export interface RowRun {
  startRow: number;
  endRow: number;
  style: CellStyle;
}

/** A run of columns as one: its style for the empty cells, and its width and hidden flag past the first 257 of it. */
export interface ColumnRun {
  startCol: number;
  endCol: number;
  style?: CellStyle | null;
  width?: number | null;
  hidden?: boolean;
}

export interface Workbook {
  metadata: DocumentMetadata;
  activeSheet: number;
  formulaLocale: FormulaLocale;
  sheets: Sheet[];
  definedNames: Record<string, string>;
  passthrough: PassthroughPart[];
  /** The font size a file counts its column widths in; absent for the usual 11 points. */
  defaultFontPt?: number;
  /** The family of the default cell style's font, kept for the next save. */
  defaultFontName?: string;
  /** Workbook names kept out of the lists users pick names from, ascending; kept for the next save. */
  hiddenNames?: string[];
  /** The separator of the delimited file the workbook was read from, when not a comma; its CSV saves keep it. */
  csvSeparator?: string;
  /** The structure locked (no sheet added, removed, renamed or moved) and its password as the file held it; present only when set. */
  protection?: SheetProtection | null;
}

/** A sheet with nothing in it. */
export function blankSheet(id: string, name: string): Sheet {
  return {
    id,
    name,
    cells: [],
    colWidths: {},
    rowHeights: {},
    merges: [],
    freezeRows: 0,
    freezeCols: 0,
    conditionalRules: [],
    charts: [],
    comments: {},
    dataValidations: [],
    protected: false,
    hiddenRows: [],
    hiddenCols: [],
  };
}
