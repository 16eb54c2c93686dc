// Text of a selection for the clipboard, and pasted text turned into entries. Both are single passes.
// Beside the text goes an HTML table carrying the cells' looks and merges, and a table pasted from
// another program brings its looks and merges in.
import type { CellEntry, CellHAlign, CellStyle, CellVAlign, FormulaLocale, MergedRange, Sheet } from "../../model";
import type { CellRange } from "./a1";
import { entryAt } from "./cell_index";
import { cellDisplayText } from "../format/display";
import { defaultCellStyle, emptyCellStyle, typedEntry } from "./commit";
import { numberText } from "./literal_syntax";
import { escapeHtml } from "../../util/html_text";

function rangeText(sheet: Sheet, range: CellRange, cell: (e: CellEntry | undefined) => string): string {
  const lines: string[] = [];
  for (let r = range.startRow; r <= range.endRow; r++) {
    const fields: string[] = [];
    for (let c = range.startCol; c <= range.endCol; c++) fields.push(cell(entryAt(sheet, r, c)));
    lines.push(fields.join("\t"));
  }
  return lines.join("\n");
}

/**
 * Display texts as the grid shows them in `locale` (1234,5 in Turkish), tab-separated, one line per
 * row: a program of the same language reads them back as the numbers.
 */
export function copyText(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  return rangeText(sheet, range, (e) => cellDisplayText(e, locale));
}


const CSS_ALIGN: Partial<Record<CellHAlign, string>> = {
  left: "left", center: "center", centerAcross: "center", right: "right", justify: "justify", distributed: "justify",
};
const CSS_VALIGN: Partial<Record<CellVAlign, string>> = { top: "top", middle: "middle", bottom: "bottom" };

/** A cell's looks as inline CSS, as the everyday spreadsheets put them on the clipboard. */
function cellCss(style: CellStyle | null | undefined): string {
  if (!style) return "";
  const out: string[] = [];
  if (style.bold) out.push("font-weight:bold");
  if (style.italic) out.push("font-style:italic");
  const lines = [style.underline ? "underline" : "", style.strike ? "line-through" : ""].filter((l) => l !== "");
  if (lines.length > 0) out.push(`text-decoration:${lines.join(" ")}`);
  if (style.textColor) out.push(`color:${style.textColor}`);
  if (style.fillColor && (style.fillPattern ?? "solid") === "solid") out.push(`background-color:${style.fillColor}`);
  const align = CSS_ALIGN[style.hAlign];
  if (align) out.push(`text-align:${align}`);
  const valign = style.vAlign ? CSS_VALIGN[style.vAlign] : undefined;
  if (valign) out.push(`vertical-align:${valign}`);
  if (style.fontFamily) out.push(`font-family:'${style.fontFamily.replace(/'/g, "")}'`);
  if (style.fontSizePt) out.push(`font-size:${style.fontSizePt}pt`);
  return out.join(";");
}

/**
 * A cell's looks as attributes, for programs that read those (LibreOffice reads no CSS), and as
 * CSS, for those that read that.
 */
function cellAttributes(style: CellStyle | null | undefined): string {
  if (!style) return "";
  const css = cellCss(style);
  const align = CSS_ALIGN[style.hAlign];
  const valign = style.vAlign ? CSS_VALIGN[style.vAlign] : undefined;
  const fill = style.fillColor && (style.fillPattern ?? "solid") === "solid" ? style.fillColor : null;
  return (align ? ` align="${align}"` : "") + (valign ? ` valign="${valign}"` : "") + (fill ? ` bgcolor="${escapeHtml(fill)}"` : "") + (css ? ` style="${escapeHtml(css)}"` : "");
}

/** A cell's text in the tags of its looks: bold, italic, underline, struck, its colour and face. */
function wrapText(html: string, style: CellStyle | null | undefined): string {
  if (!style) return html;
  let out = html;
  if (style.textColor || style.fontFamily) {
    const face = style.fontFamily ? ` face="${escapeHtml(style.fontFamily)}"` : "";
    const color = style.textColor ? ` color="${escapeHtml(style.textColor)}"` : "";
    out = `<font${face}${color}>${out}</font>`;
  }
  if (style.strike) out = `<s>${out}</s>`;
  if (style.underline) out = `<u>${out}</u>`;
  if (style.italic) out = `<i>${out}</i>`;
  if (style.bold) out = `<b>${out}</b>`;
  return out;
}

/**
 * The same display texts as an HTML table, beside the text on the clipboard: a text editor or
 * another spreadsheet pastes it as a table with the cells' looks, merged cells spanning their
 * rows and columns (cut to the copied range).
 */
export function copyHtml(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  const spans = new Map<string, { rows: number; cols: number }>();
  const covered = new Set<string>();
  for (const m of sheet.merges ?? []) {
    const top = Math.max(m.startRow, range.startRow);
    const left = Math.max(m.startCol, range.startCol);
    const bottom = Math.min(m.endRow, range.endRow);
    const right = Math.min(m.endCol, range.endCol);
    if (top > bottom || left > right || (top === bottom && left === right)) continue;
    spans.set(`${top}:${left}`, { rows: bottom - top + 1, cols: right - left + 1 });
    for (let r = top; r <= bottom; r++) {
      for (let c = left; c <= right; c++) if (r !== top || c !== left) covered.add(`${r}:${c}`);
    }
  }
  const rows: string[] = [];
  for (let r = range.startRow; r <= range.endRow; r++) {
    let row = "<tr>";
    for (let c = range.startCol; c <= range.endCol; c++) {
      if (covered.has(`${r}:${c}`)) continue;
      const e = entryAt(sheet, r, c);
      const text = escapeHtml(cellDisplayText(e, locale));
      const span = spans.get(`${r}:${c}`);
      const attrs = (span && span.rows > 1 ? ` rowspan="${span.rows}"` : "") + (span && span.cols > 1 ? ` colspan="${span.cols}"` : "");
      // A formatted number goes with its value and format code as LibreOffice puts them, which it
      // reads back as the number; a plain one reads back from its text.
      const code = e?.style?.formatCode;
      const number = e?.value.type === "number" && Number.isFinite(e.value.v) && code && code !== "General" ? ` sdval="${e.value.v}" sdnum="1033;0;${escapeHtml(code)}"` : "";
      row += `<td${attrs}${number}${cellAttributes(e?.style)}>${wrapText(text.replace(/\r?\n/g, "<br>"), e?.style)}</td>`;
    }
    rows.push(`${row}</tr>`);
  }
  return `<table>${rows.join("")}</table>`;
}

const NAMED_COLOURS: Record<string, string> = {
  black: "#000000", white: "#FFFFFF", red: "#FF0000", green: "#008000", blue: "#0000FF", yellow: "#FFFF00",
  gray: "#808080", grey: "#808080", silver: "#C0C0C0", maroon: "#800000", navy: "#000080", orange: "#FFA500",
  purple: "#800080", teal: "#008080", lime: "#00FF00", aqua: "#00FFFF", fuchsia: "#FF00FF", olive: "#808000",
};

/** A CSS or HTML colour as #RRGGBB; null for none, a transparent one or one not understood. */
function colourOf(text: string | null | undefined): string | null {
  const t = (text ?? "").trim().toLowerCase();
  if (t === "") return null;
  const hex = /^#?([0-9a-f]{6}|[0-9a-f]{3})$/.exec(t);
  if (hex) {
    const h = hex[1].length === 3 ? [...hex[1]].map((d) => d + d).join("") : hex[1];
    return `#${h.toUpperCase()}`;
  }
  const rgb = /^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(t);
  if (rgb) {
    if (rgb[4] !== undefined && Number(rgb[4]) === 0) return null;
    return `#${rgb.slice(1, 4).map((v) => Math.min(255, Number(v)).toString(16).padStart(2, "0")).join("").toUpperCase()}`;
  }
  return NAMED_COLOURS[t] ?? null;
}

type Looks = Partial<Pick<CellStyle, "bold" | "italic" | "underline" | "strike" | "textColor" | "fillColor" | "hAlign" | "vAlign" | "fontFamily" | "fontSizePt">>;

const H_ALIGN: Record<string, CellHAlign> = { left: "left", center: "center", centre: "center", middle: "center", right: "right", justify: "justify" };
const V_ALIGN: Record<string, CellVAlign> = { top: "top", middle: "middle", center: "middle", bottom: "bottom" };

/** Looks a run of CSS declarations gives; `cell` for the cell's own (its fill and alignment). */
function cssLooks(css: string, cell: boolean): Looks {
  const out: Looks = {};
  for (const decl of css.split(";")) {
    const at = decl.indexOf(":");
    if (at < 0) continue;
    const name = decl.slice(0, at).trim().toLowerCase();
    const value = decl.slice(at + 1).replace(/!important/i, "").trim();
    const v = value.toLowerCase();
    if (name === "font-weight") out.bold = v === "bold" || v === "bolder" || Number(v) >= 600;
    else if (name === "font-style") out.italic = v === "italic" || v === "oblique";
    else if (name === "text-decoration" || name === "text-decoration-line") {
      out.underline = v.includes("underline");
      out.strike = v.includes("line-through");
    } else if (name === "color") out.textColor = colourOf(value) ?? out.textColor;
    else if (cell && (name === "background-color" || name === "background")) out.fillColor = colourOf(value.split(/\s+/)[0]);
    else if (cell && name === "text-align" && H_ALIGN[v]) out.hAlign = H_ALIGN[v];
    else if (cell && name === "vertical-align" && V_ALIGN[v]) out.vAlign = V_ALIGN[v];
    else if (name === "font-family") out.fontFamily = value.split(",")[0].replace(/["']/g, "").trim() || null;
    else if (name === "font-size") {
      const size = /^([\d.]+)(pt|px)$/.exec(v);
      if (size) out.fontSizePt = Math.round((size[2] === "px" ? Number(size[1]) * 0.75 : Number(size[1])) * 2) / 2;
    }
  }
  return out;
}

/** CSS declarations by class name from the <style> blocks of a pasted page ("td.xl65", ".x1"). */
function classRules(doc: Document): Map<string, string> {
  const rules = new Map<string, string>();
  for (const block of Array.from(doc.querySelectorAll("style"))) {
    const text = (block.textContent ?? "").replace(/\/\*[\s\S]*?\*\/|<!--|-->/g, "");
    for (const m of text.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
      for (const selector of m[1].split(",")) {
        const cls = /^\s*(?:td|th)?\.([\w-]+)\s*$/i.exec(selector);
        if (cls) rules.set(cls[1], (rules.get(cls[1]) ?? "") + ";" + m[2]);
      }
    }
  }
  return rules;
}

/** A pasted cell's looks: its classes, its attributes and style, then the tags and styles inside it. */
function tdLooks(td: Element, rules: Map<string, string>): Looks {
  let looks: Looks = {};
  for (const cls of Array.from(td.classList)) looks = { ...looks, ...cssLooks(rules.get(cls) ?? "", true) };
  const bg = colourOf(td.getAttribute("bgcolor"));
  if (bg) looks.fillColor = bg;
  const align = H_ALIGN[(td.getAttribute("align") ?? "").toLowerCase()];
  if (align) looks.hAlign = align;
  const valign = V_ALIGN[(td.getAttribute("valign") ?? "").toLowerCase()];
  if (valign) looks.vAlign = valign;
  if (td.tagName.toLowerCase() === "th") looks.bold = true;
  looks = { ...looks, ...cssLooks(td.getAttribute("style") ?? "", true) };
  for (const el of Array.from(td.querySelectorAll("*"))) {
    const tag = el.tagName.toLowerCase();
    if (tag === "b" || tag === "strong") looks.bold = true;
    else if (tag === "i" || tag === "em") looks.italic = true;
    else if (tag === "u") looks.underline = true;
    else if (tag === "s" || tag === "strike" || tag === "del") looks.strike = true;
    else if (tag === "font") {
      const colour = colourOf(el.getAttribute("color"));
      if (colour) looks.textColor = colour;
      const face = el.getAttribute("face");
      if (face) looks.fontFamily = face.split(",")[0].trim();
    }
    for (const cls of Array.from(el.classList)) looks = { ...looks, ...cssLooks(rules.get(cls) ?? "", false) };
    const inner = cssLooks(el.getAttribute("style") ?? "", false);
    looks = { ...looks, ...Object.fromEntries(Object.entries(inner).filter(([, v]) => v !== false && v !== null)) };
  }
  return looks;
}

/** A pasted cell's text: its lines broken where it breaks them. */
function tdText(node: Node): string {
  let out = "";
  for (const child of Array.from(node.childNodes)) {
    if (child.nodeType === 3) out += (child.textContent ?? "").replace(/[\r\n\t ]+/g, " ");
    else if (child.nodeType === 1) {
      const tag = (child as Element).tagName.toLowerCase();
      if (tag === "br") out += "\n";
      else if (tag !== "style" && tag !== "script") out += tdText(child) + (tag === "p" || tag === "div" ? "\n" : "");
    }
  }
  return out;
}

export interface PastedTable {
  /** An entry for every position the table covers, null where a cell is empty and plain. */
  entries: { row: number; col: number; entry: CellEntry | null }[];
  merges: MergedRange[];
  rows: number;
  cols: number;
}

/**
 * The first table of pasted HTML as entries at (row0, col0): each cell's text typed as the locale
 * reads it ("12,5%", "₺4,25"), its looks on it, and a cell spanning rows or columns merged over
 * them. Null when the HTML holds no table.
 */
export function pasteHtmlTable(html: string, row0: number, col0: number, locale: FormulaLocale = "en"): PastedTable | null {
  if (!/<table/i.test(html) || typeof DOMParser === "undefined") return null;
  const doc = new DOMParser().parseFromString(html, "text/html");
  const table = doc.querySelector("table");
  if (table === null) return null;
  const rules = classRules(doc);
  const taken = new Set<string>();
  const entries: PastedTable["entries"] = [];
  const merges: MergedRange[] = [];
  let cols = 0;
  const trs = Array.from(table.querySelectorAll("tr")).filter((tr) => tr.closest("table") === table);
  trs.forEach((tr, i) => {
    let j = 0;
    for (const td of Array.from(tr.children).filter((c) => /^t[dh]$/i.test(c.tagName))) {
      while (taken.has(`${i}:${j}`)) j++;
      const rowspan = Math.max(1, Math.min(1000, Number(td.getAttribute("rowspan")) || 1));
      const colspan = Math.max(1, Math.min(1000, Number(td.getAttribute("colspan")) || 1));
      for (let r = 0; r < rowspan; r++) for (let c = 0; c < colspan; c++) taken.add(`${i + r}:${j + c}`);
      const row = row0 + i;
      const col = col0 + j;
      const text = tdText(td).replace(/^\s+|\s+$/g, "").replace(/\u00a0/g, " ");
      const looks = tdLooks(td, rules);
      const plain = Object.values(looks).every((v) => v === false || v === null || v === undefined);
      if (text === "" && plain) entries.push({ row, col, entry: null });
      else {
        // The number itself where the copy names it beside its text, whatever language shows it.
        const named = Number(td.getAttribute("sdval") ?? td.getAttribute("x:num") ?? Number.NaN);
        let typed = typedEntry(row, col, text, undefined, locale, null);
        if (Number.isFinite(named) && text !== "" && !(typed.value.type === "number" && Math.abs(typed.value.v - named) <= Math.abs(named) * 1e-12)) {
          typed = typedEntry(row, col, numberText(named, locale), undefined, locale, null);
        }
        // LibreOffice names the number's format code beside it ("1033;0;0.0%").
        const sdnum = td.getAttribute("sdnum")?.split(";").slice(2).join(";");
        const formatCode = typed.value.type === "number" && sdnum ? sdnum : (typed.style?.formatCode ?? null);
        const style: CellStyle = { ...defaultCellStyle, formatCode, ...looks };
        entries.push({ row, col, entry: { ...typed, style } });
      }
      if (rowspan > 1 || colspan > 1) merges.push({ startRow: row, startCol: col, endRow: row + rowspan - 1, endCol: col + colspan - 1 });
      j += colspan;
      cols = Math.max(cols, j);
    }
  });
  const rows = Math.max(trs.length, ...merges.map((m) => m.endRow - row0 + 1));
  if (rows === 0 || cols === 0) return null;
  // Positions a span covers, or a short row leaves out, are emptied as the table's own.
  const at = new Set(entries.map((e) => `${e.row}:${e.col}`));
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) if (!at.has(`${row0 + r}:${col0 + c}`)) entries.push({ row: row0 + r, col: col0 + c, entry: null });
  }
  return { entries, merges, rows, cols };
}

/** As copyText, but numbers in their shortest exact digits, without a number format. */
export function valuesText(sheet: Sheet, range: CellRange, locale: FormulaLocale = "en"): string {
  return rangeText(sheet, range, (e) => (e?.value.type === "number" ? numberText(e.value.v, locale) : cellDisplayText(e, locale)));
}

/** Lines of a pasted text: CR LF and CR become LF; a last empty line goes when there are more. */
function pastedLines(text: string): string[] {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return lines;
}

/** Entries for text pasted at (row0, col0): every field, empty ones too, typed as the locale reads it. */
export function pasteEntries(sheet: Sheet, text: string, row0: number, col0: number, locale: FormulaLocale = "en"): CellEntry[] {
  const out: CellEntry[] = [];
  const lines = pastedLines(text);
  for (let i = 0; i < lines.length; i++) {
    const fields = lines[i].split("\t");
    for (let j = 0; j < fields.length; j++) {
      const row = row0 + i;
      const col = col0 + j;
      out.push(typedEntry(row, col, fields[j], entryAt(sheet, row, col), locale, emptyCellStyle(sheet, row, col)));
    }
  }
  return out;
}

/** Rows become columns: line j of the result holds field j of every line. */
export function transposeText(text: string): string {
  let t = text.replace(/\r\n/g, "\n");
  if (t.endsWith("\n")) t = t.slice(0, -1);
  const rows = t.split("\n").map((line) => line.split("\t"));
  const width = rows.reduce((w, r) => Math.max(w, r.length), 0);
  const out: string[] = [];
  for (let j = 0; j < width; j++) out.push(rows.map((r) => r[j] ?? "").join("\t"));
  return out.join("\n");
}
