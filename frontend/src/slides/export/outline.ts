// The deck as a Markdown outline (downloaded, or copied as the deck's text), in English.
import type { Presentation, SlideElement } from "../../model";

function cell(text: string): string {
  return text.replace(/\|/g, "\\|").replace(/\n/g, " ").trim();
}

function elementText(e: SlideElement): string {
  if (e.kind === "table" && e.table && e.table.length > 0) {
    const columns = Math.max(1, ...e.table.map((r) => r.length));
    const row = (cells: readonly string[]) => {
      const padded = [...cells, ...new Array<string>(Math.max(0, columns - cells.length)).fill("")];
      return `| ${padded.map(cell).join(" | ")} |`;
    };
    return [row(e.table[0]), row(new Array<string>(columns).fill("---")), ...e.table.slice(1).map(row)].join("\n");
  }
  if (e.kind === "chart" && e.chart) {
    const c = e.chart;
    return [`**${c.title || "Chart"}** (${c.kind})`, ...c.labels.map((label, i) => `- ${label}: ${c.values[i] ?? 0}`)].join("\n");
  }
  if (e.kind === "image") return `![${(e.text ?? "").trim() || "Slide Image"}]()`;
  return (e.text ?? "").trim();
}

export function slidesToMarkdownOutline(deck: Presentation): string {
  const lines: string[] = [`# ${deck.metadata.title.trim() || "Presentation"}`, ""];
  deck.slides.forEach((slide, i) => {
    const n = i + 1;
    const title = slide.title.trim();
    lines.push(`${title !== "" ? `## ${n}. ${title}` : `## Slide ${n}`}${slide.hidden ? " *(Hidden)*" : ""}`, "");
    const ordered = [...slide.elements].sort((a, b) => a.yPt - b.yPt || a.xPt - b.xPt);
    for (const e of ordered) {
      const text = elementText(e);
      if (text !== "") lines.push(text, "");
    }
    const notes = slide.notes.trim();
    if (notes !== "") lines.push(notes.split("\n").map((l) => `> ${l}`).join("\n"), "");
    if (i < deck.slides.length - 1) lines.push("---", "");
  });
  return `${lines.join("\n").trimEnd()}\n`;
}

/** The outline's file name: runs of anything but letters, digits, "_" and "-" become one "_". */
export function outlineFileName(deck: Presentation): string {
  return `${(deck.metadata.title || "presentation").replace(/[^\p{L}\p{N}_-]+/gu, "_")}.md`;
}
