// Readability figures of the statistics dialog: keywords, average sentence and word length, class.
import type { InlineNode, WriterBlock } from "../../model";

const STOP_WORDS = new Set(
  "ve veya ile için bir bu şu da de ki gibi daha çok olarak olan ise ama fakat ancak her tüm the and for with that this from are was were have has will into not but all can our your".split(" "),
);

export type Readability = "easy" | "moderate" | "academic";

export interface ReadabilityStats {
  topKeywords: { word: string; count: number }[];
  avgWordsPerSentence: number;
  avgWordLength: number;
  readability: Readability;
  speakingMins: number;
}

function runsText(runs: readonly InlineNode[]): string {
  let out = "";
  for (const r of runs) {
    if (r.type === "text" || r.type === "link") out += r.text;
    else if (r.type === "lineBreak") out += " ";
  }
  return out.trim();
}

function collect(blocks: readonly WriterBlock[], out: string[]): void {
  for (const b of blocks) {
    switch (b.type) {
      case "paragraph":
      case "heading":
        out.push(runsText(b.runs));
        break;
      case "blockquote":
        collect(b.blocks, out);
        break;
      case "bulletList":
      case "orderedList":
        for (const item of b.items) collect(item, out);
        break;
      case "table":
        for (const row of b.rows) for (const cell of row.cells) collect(cell.blocks, out);
        break;
      default:
        break;
    }
  }
}

const WORD = /[\p{L}\p{N}]{3,}/gu;
const collator = new Intl.Collator("tr");

export function readabilityStats(blocks: readonly WriterBlock[], words: number, sentences: number): ReadabilityStats {
  const pieces: string[] = [];
  collect(blocks, pieces);
  const text = pieces.join(" ").toLocaleLowerCase("tr");
  const counts = new Map<string, number>();
  let letters = 0;
  let found = 0;
  for (const m of text.matchAll(WORD)) {
    const w = m[0];
    if (STOP_WORDS.has(w)) continue;
    found++;
    letters += w.length;
    counts.set(w, (counts.get(w) ?? 0) + 1);
  }
  const topKeywords = [...counts]
    .sort((x, y) => y[1] - x[1] || collator.compare(x[0], y[0]))
    .slice(0, 6)
    .map(([word, count]) => ({ word, count }));
  const avgWordsPerSentence = Math.round((words / Math.max(1, sentences)) * 10) / 10;
  const avgWordLength = found === 0 ? 5 : letters / found;
  const readability: Readability =
    avgWordsPerSentence > 22 || avgWordLength > 7.2 ? "academic" : avgWordsPerSentence > 14 || avgWordLength > 5.8 ? "moderate" : "easy";
  return { topKeywords, avgWordsPerSentence, avgWordLength, readability, speakingMins: Math.max(1, Math.ceil(words / 130)) };
}
