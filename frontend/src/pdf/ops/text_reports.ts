// Products of the page texts: the editable text document, the .txt export and the page-by-page
// comparison with a baseline (another PDF or pasted text).
import { plainMarks, type TextMarks, type WriterBlock, type WriterDocument } from "../../model";

const run = (text: string, marks: Partial<TextMarks> = {}) => ({ type: "text" as const, text, marks: plainMarks(marks) });

/** The document title without a final ".pdf", or the language's default name. */
export function convertedName(title: string, turkish: boolean): string {
  const name = title.replace(/\.pdf$/i, "").trim();
  return name !== "" ? name : turkish ? "PDF Metin Çıktısı" : "Extracted PDF";
}

/** Paragraph pieces of one page's text: at blank lines, or at wide gaps after a sentence end. */
export function pageParagraphs(text: string): string[] {
  return text
    .trim()
    .split(/(?:\r?\n){2,}|(?<=[.!?])\s{2,}/)
    .map((p) => p.trim())
    .filter((p) => p !== "");
}

export function convertToWriter(title: string, pageTexts: readonly string[], turkish: boolean, now: Date): WriterDocument {
  const name = convertedName(title, turkish);
  const blocks: WriterBlock[] = [{ type: "heading", level: 1, align: "left", runs: [run(name, { bold: true })] }];
  pageTexts.forEach((text, i) => {
    if (i > 0) blocks.push({ type: "pageBreak" });
    blocks.push({ type: "heading", level: 2, align: "left", runs: [run(`${turkish ? "Sayfa" : "Page"} ${i + 1}`, { bold: true, color: "#0e6785" })] });
    const paragraphs = pageParagraphs(text);
    if (paragraphs.length === 0) {
      const none = turkish ? "(Bu sayfada metin katmanı bulunamadı)" : "(No selectable text layer on this page)";
      blocks.push({ type: "paragraph", align: "left", runs: [run(none, { italic: true, color: "#64748b" })] });
    } else {
      for (const p of paragraphs) blocks.push({ type: "paragraph", align: "left", runs: [run(p)] });
    }
  });
  const at = now.toISOString();
  return {
    metadata: {
      title: `${name} (Writer)`,
      author: "Velmora",
      subject: turkish ? "PDF Belgesinden Dönüştürüldü" : "Converted from PDF",
      keywords: "pdf, docx, extracted",
      createdAt: at,
      modifiedAt: at,
      language: turkish ? "tr" : "en",
    },
    pageSetup: {
      size: "a4",
      widthPt: 595.28,
      heightPt: 841.89,
      landscape: false,
      margins: { topPt: 60, rightPt: 64, bottomPt: 60, leftPt: 64 },
      watermark: null,
      columns: 1,
    },
    header: { left: name, center: "", right: "", showPageNumber: false },
    footer: { left: "", center: "", right: "", showPageNumber: true },
    blocks,
    comments: [],
    passthrough: [],
  };
}

/** The .txt export: each page under "--- {pagesWord} {n} / {N} ---". */
export function pageTextsFile(pageTexts: readonly string[], pagesWord: string): string {
  const n = pageTexts.length;
  return pageTexts.map((text, i) => `--- ${pagesWord} ${i + 1} / ${n} ---\n${text}`).join("\n\n");
}

/** "report.v2.pdf" gives "report.v2.txt"; an empty title gives "document.txt". */
export function textFileName(title: string): string {
  const base = title.replace(/\.[^./\\]*$/, "").trim();
  return `${base !== "" ? base : "document"}.txt`;
}

/** Comparable pieces of a text: lines and sentences, white space made single. */
export function splitSegments(text: string): string[] {
  return text
    .split(/(?:\r?\n)+|(?<=[.!?])\s+/)
    .map((s) => s.replace(/\s+/g, " ").trim())
    .filter((s) => s !== "");
}

/** Pasted baseline text: pages separated by a line of three or more "-". */
export function splitPastedPages(text: string): string[] {
  return text.split(/\r?\n-{3,}\r?\n/);
}

export type PageDiffStatus = "added" | "removed" | "modified" | "same";

export interface PageDiff {
  page: number;
  status: PageDiffStatus;
  removedLines: string[];
  addedLines: string[];
}

export interface CompareResult {
  pages: PageDiff[];
  changedPages: number;
  totalAdded: number;
  totalRemoved: number;
}

/** The segments of `from` left after taking away those of `minus`, one occurrence each, in order. */
function leftOver(from: readonly string[], minus: readonly string[]): string[] {
  const counts = new Map<string, number>();
  for (const s of minus) counts.set(s, (counts.get(s) ?? 0) + 1);
  const out: string[] = [];
  for (const s of from) {
    const c = counts.get(s) ?? 0;
    if (c > 0) counts.set(s, c - 1);
    else out.push(s);
  }
  return out;
}

export function diffPageTexts(baseline: readonly string[], current: readonly string[]): CompareResult {
  const pages: PageDiff[] = [];
  for (let i = 0; i < Math.max(baseline.length, current.length); i++) {
    const page = i + 1;
    if (i >= baseline.length) {
      pages.push({ page, status: "added", removedLines: [], addedLines: splitSegments(current[i]) });
      continue;
    }
    if (i >= current.length) {
      pages.push({ page, status: "removed", removedLines: splitSegments(baseline[i]), addedLines: [] });
      continue;
    }
    const was = splitSegments(baseline[i]);
    const now = splitSegments(current[i]);
    const removedLines = leftOver(was, now);
    const addedLines = leftOver(now, was);
    pages.push({ page, status: removedLines.length === 0 && addedLines.length === 0 ? "same" : "modified", removedLines, addedLines });
  }
  const changed = pages.filter((p) => p.status !== "same");
  return {
    pages,
    changedPages: changed.length,
    totalAdded: changed.reduce((n, p) => n + p.addedLines.length, 0),
    totalRemoved: changed.reduce((n, p) => n + p.removedLines.length, 0),
  };
}

export function formatCompareReport(currentTitle: string, baselineLabel: string, result: CompareResult): string {
  const lines = [
    `# PDF Compare: ${baselineLabel} → ${currentTitle}`,
    `- Changed pages: ${result.changedPages} / ${result.pages.length}`,
    `- Added segments: +${result.totalAdded} · Removed segments: -${result.totalRemoved}`,
    "",
  ];
  for (const p of result.pages) {
    if (p.status === "same") continue;
    lines.push(`## Page ${p.page} (${p.status.toUpperCase()})`);
    for (const s of p.removedLines) lines.push(`- \`-\` ${s}`);
    for (const s of p.addedLines) lines.push(`- \`+\` ${s}`);
    lines.push("");
  }
  return lines.join("\n").trim();
}

/** The loaded pages with text, each under "--- Page {n} ---", joined by an empty line. */
export function allTextsForClipboard(pageTexts: readonly string[]): { text: string; parts: number } {
  const parts = pageTexts.flatMap((t, i) => (t.trim() === "" ? [] : [`--- Page ${i + 1} ---\n${t.trim()}`]));
  return { text: parts.join("\n\n"), parts: parts.length };
}
