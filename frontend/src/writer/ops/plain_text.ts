// The plain-text and Markdown forms of a document (copied, downloaded, read aloud).
import type { InlineNode, WriterBlock, WriterDocument } from "../../model";

function plainRuns(runs: readonly InlineNode[]): string {
  let out = "";
  for (const run of runs) {
    if (run.type === "text") out += run.text;
    else if (run.type === "link") out += run.href ? `${run.text} (${run.href})` : run.text;
    else if (run.type === "lineBreak") out += "\n";
  }
  return out;
}

const listStart = (start: number) => (start ? start : 1);

function plainEntries(block: WriterBlock): string[] {
  switch (block.type) {
    case "heading": {
      const t = plainRuns(block.runs).trim();
      return t ? [t] : [];
    }
    case "paragraph":
      return [plainRuns(block.runs)];
    case "bulletList":
      return block.items.map((item) => `• ${item.flatMap(plainEntries).join(" ").trim()}`);
    case "orderedList":
      return block.items.map(
        (item, i) => `${listStart(block.start) + i}. ${item.flatMap(plainEntries).join(" ").trim()}`,
      );
    case "blockquote":
      return block.blocks.flatMap(plainEntries).map((e) => `> ${e}`);
    case "codeBlock":
      return [block.code];
    case "table":
      return block.rows.map((row) =>
        row.cells.map((cell) => cell.blocks.flatMap(plainEntries).join(" ").trim()).join("\t"),
      );
    case "image":
      return block.alt ? [`[${block.alt}]`] : [];
    case "horizontalRule":
      return ["---"];
    case "pageBreak":
      return ["==="];
  }
}

export function toPlainText(doc: Pick<WriterDocument, "blocks">): string {
  return `${doc.blocks.flatMap(plainEntries).join("\n\n")}\n`;
}

function mdRuns(runs: readonly InlineNode[]): string {
  let out = "";
  for (const run of runs) {
    if (run.type === "lineBreak") out += "  \n";
    else if (run.type === "link") {
      const label = run.text || run.href;
      out += run.href ? `[${label}](${run.href})` : label;
    } else if (run.type === "text" && run.text !== "") {
      let t = run.text;
      if (run.marks.code) t = `\`${t.replace(/`/g, "\\`")}\``;
      if (run.marks.strike) t = `~~${t}~~`;
      if (run.marks.italic) t = `*${t}*`;
      if (run.marks.bold) t = `**${t}**`;
      out += t;
    }
  }
  return out;
}

const cellText = (blocks: readonly WriterBlock[]) =>
  blocks.flatMap(mdEntries).join(" ").replace(/\|/g, "\\|").replace(/\n/g, " ").trim();

function mdEntries(block: WriterBlock): string[] {
  switch (block.type) {
    case "heading": {
      const t = mdRuns(block.runs).trim();
      return t ? [`${"#".repeat(Math.min(6, Math.max(1, block.level)))} ${t}`] : [];
    }
    case "paragraph": {
      const t = mdRuns(block.runs);
      return t.trim() ? [t] : [];
    }
    case "bulletList":
      return [block.items.map((item) => `- ${item.flatMap(mdEntries).join(" ").trim()}`).join("\n")];
    case "orderedList":
      return [
        block.items.map((item, i) => `${listStart(block.start) + i}. ${item.flatMap(mdEntries).join(" ").trim()}`).join("\n"),
      ];
    case "blockquote":
      return [block.blocks.flatMap(mdEntries).map((e) => `> ${e}`).join("\n")];
    case "codeBlock":
      return [`\`\`\`${block.language ?? ""}\n${block.code}\n\`\`\``];
    case "table": {
      if (block.rows.length === 0) return [];
      const width = Math.max(1, ...block.rows.map((r) => r.cells.length));
      const line = (cells: string[]) => {
        const filled = [...cells];
        while (filled.length < width) filled.push("");
        return `| ${filled.join(" | ")} |`;
      };
      const rows = block.rows.map((r) => r.cells.map((c) => cellText(c.blocks)));
      const head = line(rows[0]);
      const sep = line(Array.from({ length: width }, () => "---"));
      return [[head, sep, ...rows.slice(1).map((r) => `| ${r.join(" | ")} |`)].join("\n")];
    }
    case "image": {
      const src = block.dataUrl.startsWith("data:") ? "embedded-image" : block.dataUrl;
      return [`![${block.alt || "image"}](${src})`];
    }
    case "horizontalRule":
    case "pageBreak":
      return ["---"];
  }
}

export function toMarkdown(doc: Pick<WriterDocument, "blocks">): string {
  const entries = doc.blocks.flatMap(mdEntries);
  return entries.length === 0 ? "" : `${entries.join("\n\n")}\n`;
}

/** The download name: the title with path-unsafe runs replaced, ".txt" added. */
export function plainTextFileName(title: string): string {
  const base = title.replace(/[\\/:*?"<>|]+/g, "_").trim() || "document";
  return base.endsWith(".txt") ? base : `${base}.txt`;
}
