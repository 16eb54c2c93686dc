// The key order of every record of the document model, as the back end writes it. Used to check that
// documents built in the page carry exactly the keys of the model, in the same order.
import type { OfficeDocument } from "../model";
import { ELEMENT_STYLE_EXTRAS } from "../model/slides";

const K = {
  metadata: ["title", "author", "subject", "keywords", "createdAt", "modifiedAt", "language"],
  pageSetup: ["size", "widthPt", "heightPt", "landscape", "margins", "watermark", "columns"],
  margins: ["topPt", "bottomPt", "leftPt", "rightPt"],
  band: ["left", "center", "right", "showPageNumber"],
  writer: ["metadata", "pageSetup", "header", "footer", "blocks", "comments", "passthrough"],
  marks: [
    "bold",
    "italic",
    "underline",
    "strike",
    "code",
    "superscript",
    "subscript",
    "revision",
    "fontFamily",
    "fontSizePt",
    "color",
    "highlight",
  ],
  row: ["cells", "isHeader"],
  tableCell: ["blocks", "colspan", "rowspan", "background", "align"],
  workbook: ["metadata", "activeSheet", "formulaLocale", "sheets", "definedNames", "passthrough"],
  cell: ["row", "col", "raw", "formula", "value", "style"],
  cellStyle: [
    "bold",
    "italic",
    "underline",
    "fontFamily",
    "fontSizePt",
    "textColor",
    "fillColor",
    "hAlign",
    "vAlign",
    "wrapText",
    "borderAll",
    "formatCode",
  ],
  range: ["startRow", "startCol", "endRow", "endCol"],
  rule: ["id", "range", "operator", "threshold", "threshold2", "fillColor", "textColor"],
  validation: ["id", "range", "options"],
  chart: ["id", "title", "kind", "dataRange", "xPx", "yPx", "widthPx", "heightPx"],
  presentation: [
    "metadata",
    "aspect",
    "widthPt",
    "heightPt",
    "theme",
    "showSlideNumbers",
    "footerText",
    "slides",
    "passthrough",
  ],
  theme: ["name", "background", "surface", "primary", "accent", "textPrimary", "textMuted", "fontHeading", "fontBody"],
  slide: ["id", "title", "layout", "background", "elements", "notes", "transition", "hidden"],
  element: [
    "id",
    "kind",
    "xPt",
    "yPt",
    "widthPt",
    "heightPt",
    "rotationDeg",
    "zIndex",
    "text",
    "shape",
    "imageDataUrl",
    "table",
    "chart",
    "style",
  ],
  elementStyle: [
    "fill",
    "stroke",
    "strokeWidthPt",
    "opacity",
    "textColor",
    "fontFamily",
    "fontSizePt",
    "bold",
    "italic",
    "align",
    "cornerRadiusPt",
  ],
  pdf: ["metadata", "pdfBase64", "pageCount", "annotations", "signatures"],
} as const;

const SHEET_HEAD = [
  "id",
  "name",
  "cells",
  "colWidths",
  "rowHeights",
  "merges",
  "freezeRows",
  "freezeCols",
  "conditionalRules",
  "charts",
  "comments",
  "dataValidations",
];
const SHEET_TAIL = ["protected", "hiddenRows", "hiddenCols"];

const BLOCK_KEYS: Record<string, readonly string[]> = {
  paragraph: ["type", "align", "runs"],
  heading: ["type", "level", "align", "runs"],
  bulletList: ["type", "items"],
  orderedList: ["type", "start", "items"],
  blockquote: ["type", "blocks"],
  codeBlock: ["type", "language", "code"],
  table: ["type", "rows"],
  image: ["type", "dataUrl", "alt", "widthPt", "heightPt", "align"],
  horizontalRule: ["type"],
  pageBreak: ["type"],
};

const INLINE_KEYS: Record<string, readonly string[]> = {
  text: ["type", "text", "marks"],
  link: ["type", "text", "href", "marks"],
  lineBreak: ["type"],
  pageNumber: ["type"],
};

type Obj = Record<string, unknown>;

/** Collects every place where a document strays from the model's shape. */
export function shapeProblems(document: OfficeDocument): string[] {
  const problems: string[] = [];
  const keys = (value: unknown, expected: readonly string[], where: string): Obj => {
    const obj = (value ?? {}) as Obj;
    const got = Object.keys(obj);
    if (got.join(",") !== expected.join(",")) problems.push(`${where}: keys ${got.join(",")}`);
    for (const [k, v] of Object.entries(obj)) {
      if (typeof v === "number" && !Number.isFinite(v)) problems.push(`${where}.${k}: not finite`);
    }
    return obj;
  };
  const list = (value: unknown, where: string): unknown[] => {
    if (!Array.isArray(value)) {
      problems.push(`${where}: not a list`);
      return [];
    }
    return value;
  };

  const inline = (node: unknown, where: string) => {
    const type = String((node as Obj).type);
    const obj = keys(node, INLINE_KEYS[type] ?? [], where);
    if ("marks" in obj) keys(obj.marks, K.marks, `${where}.marks`);
  };
  const blocks = (value: unknown, where: string): void => {
    list(value, where).forEach((block, i) => {
      const at = `${where}[${i}]`;
      const type = String((block as Obj).type);
      const obj = keys(block, BLOCK_KEYS[type] ?? [], at);
      if ("runs" in obj) list(obj.runs, `${at}.runs`).forEach((n, j) => inline(n, `${at}.runs[${j}]`));
      if ("items" in obj) list(obj.items, `${at}.items`).forEach((item, j) => blocks(item, `${at}.items[${j}]`));
      if ("blocks" in obj) blocks(obj.blocks, `${at}.blocks`);
      if ("rows" in obj) {
        list(obj.rows, `${at}.rows`).forEach((row, j) => {
          const r = keys(row, K.row, `${at}.rows[${j}]`);
          list(r.cells, `${at}.rows[${j}].cells`).forEach((c, n) => {
            const cell = keys(c, K.tableCell, `${at}.rows[${j}].cells[${n}]`);
            blocks(cell.blocks, `${at}.rows[${j}].cells[${n}].blocks`);
          });
        });
      }
    });
  };

  const payload = document.payload as unknown as Obj;
  switch (document.kind) {
    case "writer": {
      const doc = keys(payload, K.writer, "writer");
      keys(doc.metadata, K.metadata, "metadata");
      const setup = keys(doc.pageSetup, K.pageSetup, "pageSetup");
      keys(setup.margins, K.margins, "pageSetup.margins");
      keys(doc.header, K.band, "header");
      keys(doc.footer, K.band, "footer");
      blocks(doc.blocks, "blocks");
      break;
    }
    case "calc": {
      const wb = keys(payload, K.workbook, "workbook");
      keys(wb.metadata, K.metadata, "metadata");
      list(wb.sheets, "sheets").forEach((s, i) => {
        const sheet = s as Obj;
        const expected = "tabColor" in sheet ? [...SHEET_HEAD, "tabColor", ...SHEET_TAIL] : [...SHEET_HEAD, ...SHEET_TAIL];
        keys(sheet, expected, `sheets[${i}]`);
        for (const map of ["colWidths", "rowHeights"]) keys(sheet[map], Object.keys(sheet[map] as Obj), `sheets[${i}].${map}`);
        list(sheet.cells, "cells").forEach((c, j) => {
          const cell = keys(c, K.cell, `sheets[${i}].cells[${j}]`);
          const value = cell.value as Obj;
          keys(value, value.type === "error" ? ["type", "code"] : value.type === "empty" ? ["type"] : ["type", "v"], `sheets[${i}].cells[${j}].value`);
          if (cell.style !== null) keys(cell.style, K.cellStyle, `sheets[${i}].cells[${j}].style`);
        });
        list(sheet.merges, "merges").forEach((m, j) => keys(m, K.range, `sheets[${i}].merges[${j}]`));
        list(sheet.conditionalRules, "rules").forEach((r, j) => keys((keys(r, K.rule, `sheets[${i}].rules[${j}]`)).range, K.range, `sheets[${i}].rules[${j}].range`));
        list(sheet.dataValidations, "validations").forEach((v, j) => keys((keys(v, K.validation, `sheets[${i}].validations[${j}]`)).range, K.range, `sheets[${i}].validations[${j}].range`));
        list(sheet.charts, "charts").forEach((c, j) => keys(c, K.chart, `sheets[${i}].charts[${j}]`));
      });
      break;
    }
    case "slides": {
      const deck = keys(payload, K.presentation, "presentation");
      keys(deck.metadata, K.metadata, "metadata");
      keys(deck.theme, K.theme, "theme");
      list(deck.slides, "slides").forEach((s, i) => {
        const slide = keys(s, K.slide, `slides[${i}]`);
        list(slide.elements, "elements").forEach((e, j) => {
          const element = keys(e, K.element, `slides[${i}].elements[${j}]`);
          // The editor adds a few of the style's further keys (dashes, flips) in the back end's order.
          const style = (element.style ?? {}) as Obj;
          keys(style, [...K.elementStyle, ...ELEMENT_STYLE_EXTRAS.filter((k) => k in style)], `slides[${i}].elements[${j}].style`);
        });
      });
      break;
    }
    case "pdf": {
      const pdf = keys(payload, K.pdf, "pdf");
      keys(pdf.metadata, K.metadata, "metadata");
      break;
    }
  }
  return problems;
}
