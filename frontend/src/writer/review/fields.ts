// Template fields ({{name}} in the text) and mail merge: finding, filling, reading records, merging.
import type { CellEntry, Sheet, WriterBlock, WriterDocument } from "../../model";
import { isoNow } from "./ids";
import { mapNestedLists } from "./nested_blocks";

/** A field lives inside one run's text: two braces, 1 to 60 characters without braces or line feeds, two braces. */
const FIELD = /\{\{([^{}\n]{1,60})\}\}/g;

export type MergeRecord = ReadonlyMap<string, string>;

/** The most top-level blocks a merged document may hold. */
export const MERGE_BLOCK_LIMIT = 100_000;

function namesIn(text: string, seen: Set<string>, out: string[]): void {
  for (const m of text.matchAll(FIELD)) {
    const name = m[1].trim();
    if (name !== "" && !seen.has(name)) {
      seen.add(name);
      out.push(name);
    }
  }
}

/** Calls `visit` on every text the fields live in, in document order. */
function eachText(blocks: readonly WriterBlock[], visit: (text: string) => void): void {
  for (const b of blocks) {
    switch (b.type) {
      case "paragraph":
      case "heading":
        for (const r of b.runs) if (r.type === "text" || r.type === "link") visit(r.text);
        break;
      case "blockquote":
        eachText(b.blocks, visit);
        break;
      case "bulletList":
      case "orderedList":
        for (const item of b.items) eachText(item, visit);
        break;
      case "table":
        for (const row of b.rows) for (const cell of row.cells) eachText(cell.blocks, visit);
        break;
      case "codeBlock":
        visit(b.code);
        break;
      default:
        break;
    }
  }
}

export function listPlaceholders(blocks: readonly WriterBlock[]): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  eachText(blocks, (text) => namesIn(text, seen, out));
  return out;
}

function fillText(text: string, values: MergeRecord): string {
  if (!text.includes("{{")) return text;
  return text.replace(FIELD, (whole, inner: string) => {
    const value = values.get(inner.trim());
    return value === undefined || value === "" ? whole : value;
  });
}

function fillList(blocks: WriterBlock[], values: MergeRecord): WriterBlock[] {
  let changed = false;
  const out = blocks.map((b) => {
    const next = fillBlock(b, values);
    if (next !== b) changed = true;
    return next;
  });
  return changed ? out : blocks;
}

function fillBlock(b: WriterBlock, values: MergeRecord): WriterBlock {
  switch (b.type) {
    case "paragraph":
    case "heading": {
      let changed = false;
      const runs = b.runs.map((r) => {
        if (r.type !== "text" && r.type !== "link") return r;
        const text = fillText(r.text, values);
        if (text === r.text) return r;
        changed = true;
        return { ...r, text };
      });
      return changed ? { ...b, runs } : b;
    }
    case "codeBlock": {
      const code = fillText(b.code, values);
      return code === b.code ? b : { ...b, code };
    }
    default:
      return mapNestedLists(b, (blocks) => fillList(blocks, values));
  }
}

/** Fields with a non-empty value are replaced by it as entered; blocks without one stay the same objects. */
export const fillPlaceholders = (blocks: WriterBlock[], values: MergeRecord): WriterBlock[] => fillList(blocks, values);

function fieldName(header: string): string {
  let name = header;
  if (name.startsWith("{{")) name = name.slice(2);
  if (name.endsWith("}}")) name = name.slice(0, -2);
  return name.trim();
}

function splitLine(line: string, delimiter: string): string[] {
  const fields: string[] = [];
  let current = "";
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const ch = line[i];
    if (ch === '"') {
      // A doubled quote inside quoting is one quote character of the value.
      if (quoted && line[i + 1] === '"') {
        current += '"';
        i++;
      } else quoted = !quoted;
    } else if (ch === delimiter && !quoted) {
      fields.push(current.trim());
      current = "";
    } else current += ch;
  }
  fields.push(current.trim());
  return fields;
}

function recordOf(names: readonly string[], values: (col: number) => string): Map<string, string> | null {
  const record = new Map<string, string>();
  names.forEach((name, col) => {
    if (name !== "") record.set(name, values(col));
  });
  for (const v of record.values()) if (v !== "") return record;
  return null;
}

/** Records of pasted delimited text: the first line names the fields. */
export function recordsFromText(text: string): Map<string, string>[] {
  const lines = text
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== "");
  if (lines.length < 2) return [];
  const first = lines[0];
  const delimiter = first.includes("\t") ? "\t" : first.includes(";") ? ";" : ",";
  const names = splitLine(first, delimiter).map(fieldName);
  const out: Map<string, string>[] = [];
  for (const line of lines.slice(1)) {
    const cells = splitLine(line, delimiter);
    const record = recordOf(names, (col) => cells[col] ?? "");
    if (record) out.push(record);
  }
  return out;
}

/** Records of a sheet: row 0 names the columns, every other row with a text gives one record. */
export function recordsFromSheet(sheet: Pick<Sheet, "cells">, display: (cell: CellEntry) => string): Map<string, string>[] {
  const headers: { col: number; name: string }[] = [];
  const rows = new Map<number, Map<number, string>>();
  for (const cell of sheet.cells) {
    const text = display(cell).trim();
    if (text === "") continue;
    if (cell.row === 0) {
      const name = fieldName(text);
      if (name !== "") headers.push({ col: cell.col, name });
      continue;
    }
    let row = rows.get(cell.row);
    if (!row) rows.set(cell.row, (row = new Map()));
    row.set(cell.col, text);
  }
  if (headers.length === 0) return [];
  const out: Map<string, string>[] = [];
  for (const r of [...rows.keys()].sort((x, y) => x - y)) {
    const row = rows.get(r)!;
    const record = recordOf(
      headers.map((h) => h.name),
      (i) => row.get(headers[i].col) ?? "",
    );
    if (record) out.push(record);
  }
  return out;
}

export type MergeResult = { ok: true; document: WriterDocument } | { ok: false; limit: number };

/** One filled copy of the document per record, a page break between copies. */
export function mailMerge(doc: WriterDocument, records: readonly MergeRecord[], now: number = Date.now()): MergeResult {
  const total = records.length * doc.blocks.length + Math.max(0, records.length - 1);
  if (total > MERGE_BLOCK_LIMIT) return { ok: false, limit: MERGE_BLOCK_LIMIT };
  const blocks: WriterBlock[] = [];
  records.forEach((record, i) => {
    if (i > 0) blocks.push({ type: "pageBreak" });
    for (const b of fillPlaceholders(doc.blocks, record)) blocks.push(b);
  });
  const at = isoNow(now);
  return {
    ok: true,
    document: {
      ...doc,
      metadata: { ...doc.metadata, title: `${doc.metadata.title || "Belge"} — Birleştirilmiş (${records.length})`, createdAt: at, modifiedAt: at },
      blocks,
      comments: [],
    },
  };
}
