// The speaker handout: the visible slides' texts and notes as a text document, in English.
import type { Presentation, WriterBlock, WriterDocument } from "../../model";
import { plainMarks, type TextMarks } from "../../model/writer";

const run = (text: string, marks: Partial<TextMarks> = {}) => ({ type: "text" as const, text, marks: plainMarks(marks) });

export function handoutTitle(deck: Presentation): string {
  return `${deck.metadata.title || "Diapreo"} — Speaker Handout`;
}

export function speakerHandout(deck: Presentation, now: Date = new Date()): WriterDocument {
  const title = handoutTitle(deck);
  const blocks: WriterBlock[] = [{ type: "heading", level: 1, align: "left", runs: [run(title, { bold: true, color: "#0e6785" })] }];
  deck.slides
    .filter((s) => !s.hidden)
    .forEach((slide, i) => {
      blocks.push({ type: "horizontalRule" });
      blocks.push({ type: "heading", level: 2, align: "left", runs: [run(`#${i + 1} · ${slide.title}`, { bold: true })] });
      // A stable sort: equal heights keep the slide's own order.
      const ordered = [...slide.elements].sort((a, b) => a.yPt - b.yPt);
      for (const e of ordered) {
        const text = (e.text ?? "").trim();
        if (text !== "") blocks.push({ type: "paragraph", align: "left", runs: [run(text)] });
      }
      const notes = slide.notes.trim();
      if (notes !== "") {
        blocks.push({ type: "blockquote", blocks: [{ type: "paragraph", align: "left", runs: [run("Notes: ", { bold: true }), run(notes, { italic: true })] }] });
      }
    });
  const stamp = now.toISOString();
  return {
    metadata: {
      title,
      author: deck.metadata.author,
      subject: "Speaker Handout",
      keywords: "slides, handout, notes",
      createdAt: stamp,
      modifiedAt: stamp,
      language: deck.metadata.language || "tr",
    },
    pageSetup: { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 60, bottomPt: 60, leftPt: 64, rightPt: 64 }, watermark: null, columns: 1 },
    header: { left: "", center: title, right: "", showPageNumber: false },
    footer: { left: "", center: "", right: "", showPageNumber: true },
    blocks,
    comments: [],
    passthrough: [],
  };
}

/** The handout PDF tab's title and the page count it records (two slides a page). */
export function handoutPdfTab(deck: Presentation, pdfBase64: string) {
  const title = `${deck.metadata.title || "Sunum"} (Handout).pdf`;
  const visible = deck.slides.filter((s) => !s.hidden).length;
  return {
    title,
    document: {
      kind: "pdf" as const,
      payload: { metadata: { ...deck.metadata, title }, pdfBase64, pageCount: Math.max(1, Math.ceil(visible / 2)), annotations: [], signatures: [] },
    },
  };
}
