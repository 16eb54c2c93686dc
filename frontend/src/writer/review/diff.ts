// Line comparison of two versions of a document: the lines of a block list, and the line diff.
import type { InlineNode, WriterBlock } from "../../model";

export interface DiffEntry {
  id: string;
  kind: "add" | "del" | "equal";
  text: string;
}

/** Above this many line pairs the exact table would cost too much memory; sets replace it. */
export const EXACT_PAIR_LIMIT = 360_000;

function runsLine(runs: readonly InlineNode[]): string {
  let out = "";
  for (const r of runs) {
    if (r.type === "text" || r.type === "link") out += r.text;
    else if (r.type === "lineBreak") out += "\n";
  }
  return out.trim();
}

function pushLines(blocks: readonly WriterBlock[], out: string[]): void {
  for (const b of blocks) {
    switch (b.type) {
      case "paragraph":
      case "heading": {
        const line = runsLine(b.runs);
        if (line !== "") out.push(line);
        break;
      }
      case "blockquote":
        pushLines(b.blocks, out);
        break;
      case "bulletList":
      case "orderedList":
        for (const item of b.items) pushLines(item, out);
        break;
      case "table":
        for (const row of b.rows) {
          const cells = row.cells.map((c) => {
            const inner: string[] = [];
            pushLines(c.blocks, inner);
            return inner.join(" ");
          });
          const line = cells.join(" | ").trim();
          if (line !== "") out.push(line);
        }
        break;
      case "codeBlock": {
        const line = b.code.trim();
        if (line !== "") out.push(line);
        break;
      }
      default:
        break;
    }
  }
}

export function documentLines(blocks: readonly WriterBlock[]): string[] {
  const out: string[] = [];
  pushLines(blocks, out);
  return out;
}

/** Pasted baseline: CR LF becomes a line feed (a lone CR does not split), pieces trimmed, blanks dropped. */
export function pastedLines(text: string): string[] {
  return text
    .replace(/\r\n/g, "\n")
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== "");
}

export function diffLines(a: readonly string[], b: readonly string[]): DiffEntry[] {
  const n = a.length;
  const r = b.length;
  const out: DiffEntry[] = [];
  const push = (kind: DiffEntry["kind"], text: string) => out.push({ id: `${kind}-${out.length + 1}`, kind, text });

  if (n * r > EXACT_PAIR_LIMIT) {
    const inB = new Set(b);
    const inA = new Set(a);
    for (const line of a) if (!inB.has(line)) push("del", line);
    for (const line of b) push(inA.has(line) ? "equal" : "add", line);
    return out;
  }

  const w = r + 1;
  const L = new Uint32Array((n + 1) * w);
  for (let i = n - 1; i >= 0; i--) {
    for (let j = r - 1; j >= 0; j--) {
      L[i * w + j] = a[i] === b[j] ? L[(i + 1) * w + j + 1] + 1 : Math.max(L[(i + 1) * w + j], L[i * w + j + 1]);
    }
  }
  let i = 0;
  let j = 0;
  while (i < n && j < r) {
    if (a[i] === b[j]) {
      push("equal", b[j]);
      i++;
      j++;
    } else if (L[(i + 1) * w + j] >= L[i * w + j + 1]) {
      push("del", a[i]);
      i++;
    } else {
      push("add", b[j]);
      j++;
    }
  }
  for (; i < n; i++) push("del", a[i]);
  for (; j < r; j++) push("add", b[j]);
  return out;
}

export function diffCounts(entries: readonly DiffEntry[]): { added: number; removed: number; unchanged: number } {
  let added = 0;
  let removed = 0;
  let unchanged = 0;
  for (const e of entries) {
    if (e.kind === "add") added++;
    else if (e.kind === "del") removed++;
    else unchanged++;
  }
  return { added, removed, unchanged };
}
