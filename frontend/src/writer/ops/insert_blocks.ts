// Blocks the Insert tab puts into a document. Their texts are Turkish whatever the interface
// language, except the labels taken from the interface texts.
import { plainMarks, type InlineNode, type TableCellData, type WriterBlock } from "../../model";

const run = (text: string, marks = plainMarks()): InlineNode => ({ type: "text", text, marks });
const para = (runs: InlineNode[], align: "left" | "center" = "left"): WriterBlock => ({ type: "paragraph", align, runs });

/** Today's date in the short Turkish form. */
export function shortTurkishDate(now: Date = new Date()): string {
  return now.toLocaleDateString("tr-TR");
}

export function coverPageBlocks(title: string, author: string, now: Date = new Date()): WriterBlock[] {
  return [
    { type: "heading", level: 1, align: "center", runs: [run(title || "Yönetici Belgesi")] },
    para([run(`${author || "Dranvik"} · ${shortTurkishDate(now)}`)], "center"),
    { type: "pageBreak" },
  ];
}

export function calloutBlock(label: string): WriterBlock {
  return { type: "blockquote", blocks: [para([run(`${label}: `, plainMarks({ bold: true })), run("...")])] };
}

export function codeBlock(): WriterBlock {
  return { type: "codeBlock", language: null, code: "// code" };
}

export function checklistBlocks(): WriterBlock[] {
  return [para([run("☐ Görev maddesi 1")]), para([run("☐ Görev maddesi 2")])];
}

const cell = (text: string, background: string | null = null): TableCellData => ({
  blocks: [para(text ? [run(text)] : [])],
  colspan: 1,
  rowspan: 1,
  background,
  align: null,
});

export function signatureBlock(now: Date = new Date()): WriterBlock {
  return {
    type: "table",
    rows: [
      { cells: [cell("Hazırlayan", "#E9F2F9"), cell("Onaylayan", "#E9F2F9")], isHeader: true },
      { cells: [cell("Ad Soyad:"), cell("Ad Soyad:")], isHeader: false },
      { cells: [cell(`Tarih / İmza: ${shortTurkishDate(now)}`), cell("Tarih / İmza:")], isHeader: false },
    ],
  };
}

/** The next footnote number: one past the largest [N] that starts a text block's trimmed text. */
export function nextFootnoteNumber(blockTexts: Iterable<string>): number {
  let max = 0;
  for (const text of blockTexts) {
    const found = /^\[(\d+)\]\s/.exec(text.trim());
    if (found) max = Math.max(max, Number(found[1]));
  }
  return max + 1;
}

export function footnoteNoteBlocks(n: number, label: string): WriterBlock[] {
  const note = para([run(`[${n}] `, plainMarks({ bold: true })), run(`${label} ${n}`)]);
  return n === 1 ? [{ type: "horizontalRule" }, note] : [note];
}
