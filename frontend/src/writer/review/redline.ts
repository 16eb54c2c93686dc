// The redline report: a complete text document, in Turkish, holding one paragraph per compared line.
import { plainMarks, type WriterDocument } from "../../model";
import { diffCounts, type DiffEntry } from "./diff";
import { isoNow } from "./ids";

export function buildRedlineReport(currentTitle: string, baselineTitle: string, entries: readonly DiffEntry[], now: number = Date.now()): WriterDocument {
  const { added, removed } = diffCounts(entries);
  const at = isoNow(now);
  return {
    metadata: {
      title: `Karşılaştırma — ${currentTitle}`,
      author: "Velmora",
      subject: "Redline Document Comparison",
      keywords: "compare, diff, redline, track changes",
      createdAt: at,
      modifiedAt: at,
      language: "tr",
    },
    pageSetup: {
      size: "a4",
      widthPt: 595.28,
      heightPt: 841.89,
      landscape: false,
      margins: { topPt: 60, bottomPt: 60, leftPt: 64, rightPt: 64 },
      watermark: null,
      columns: 1,
    },
    header: { left: currentTitle, center: "BELGE KARŞILAŞTIRMA", right: "", showPageNumber: false },
    footer: { left: "", center: "", right: "", showPageNumber: true },
    blocks: [
      { type: "heading", level: 1, align: "left", runs: [{ type: "text", text: `Karşılaştırma Raporu — ${currentTitle}`, marks: plainMarks({ bold: true }) }] },
      {
        type: "paragraph",
        align: "left",
        runs: [
          {
            type: "text",
            text: `Temel Belge: ${baselineTitle}  ·  +${added} eklenen  ·  \u2212${removed} silinen`,
            marks: plainMarks({ color: "#475569" }),
          },
        ],
      },
      { type: "horizontalRule" },
      ...entries.map((e) => ({
        type: "paragraph" as const,
        align: "left" as const,
        runs: [{ type: "text" as const, text: e.text, marks: plainMarks({ revision: e.kind === "add" ? "ins" : e.kind === "del" ? "del" : null }) }],
      })),
    ],
    comments: [],
    passthrough: [],
  };
}
