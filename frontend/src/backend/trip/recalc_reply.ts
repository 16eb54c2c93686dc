// A recalculation's reply read piece by piece as it arrives: each cell entry of a sheet's list is
// hashed and set against the hash of the entry sent in its place, and only entries that differ are
// parsed. The rest of the reply (the workbook without its lists) is small and parsed whole at the
// end. Whatever this reading does not follow (a reply that does not read, a list that does not line
// up with the sent one) is left to the whole text, parsed as it always was, so a bad reply fails
// with the parser's own message.
import type { CellEntry, CellValue, FormulaRecalcResult } from "../../model";
import { sameValue, type RecalcChanges, type SheetChanges } from "../recalc_changes";
import { EntryHash } from "./entry_hash";
import { changesOf, sentEntry, sheetChangesOf, type SentRun } from "./sent_runs";

const OBJECT = 1;
const ARRAY = 2;
const WORKBOOK = 1;
const SHEETS = 2;
const CELLS = 3;
const KEYS = new Map([
  ["workbook", WORKBOOK],
  ["sheets", SHEETS],
  ["cells", CELLS],
]);

/** Where a list is: before its first entry, in an entry, after an entry, after a comma. */
const START = 0;
const IN_ENTRY = 1;
const AFTER = 2;
const COMMA = 3;

interface ListScan {
  runs: readonly SentRun[];
  count: number;
  /** The sent entry that the next one of the reply stands against. */
  run: number;
  inRun: number;
  index: number;
  at: number[];
  cells: { formula: string | null; value: CellValue }[];
  extra: CellEntry[];
}

const isSpace = (b: number) => b === 32 || b === 10 || b === 13 || b === 9;

export class RecalcReplyReader {
  /** Every piece, for the whole text when it is needed. */
  private readonly chunks: Uint8Array[] = [];
  private readonly skeleton: Uint8Array[] = [];
  private readonly scans = new Map<number, ListScan>();
  private off = false;
  private started = false;
  private depth = 0;
  private readonly kinds: number[] = [0];
  private readonly keys: number[] = [0];
  private readonly index: number[] = [0];
  private inString = false;
  private escaped = false;
  private expectKey = false;
  private key: number[] | null = null;
  private lastKey = 0;
  private list: ListScan | null = null;
  private listState = START;
  private readonly entry = new EntryHash();
  /** The current entry's bytes in earlier pieces, and where it began in the current one. */
  private entryParts: Uint8Array[] = [];
  private entryFrom = 0;
  private readonly sent = { value: { type: "empty" } } as CellEntry;

  /** `sheets`: the runs of each sheet's cells, as sent. */
  constructor(private readonly sheets: readonly (readonly SentRun[])[]) {}

  /** The reply's next bytes (the flag byte first). */
  push(chunk: Uint8Array): void {
    if (chunk.length === 0) return;
    this.chunks.push(chunk);
    if (this.off) return;
    let k = 0;
    if (!this.started) {
      this.started = true;
      if (chunk[0] !== 49) {
        this.off = true;
        return;
      }
      k = 1;
    }
    this.scan(chunk, k);
  }

  /** Whether the reply is a command's answer (flag "1") rather than its failure. */
  get answered(): boolean {
    return this.chunks.length > 0 && this.chunks[0][0] === 49;
  }

  /** The reply's whole text. */
  text(): string {
    const decoder = new TextDecoder();
    let text = "";
    for (const chunk of this.chunks) text += decoder.decode(chunk, { stream: true });
    return text + decoder.decode();
  }

  /** What the reply changed; throws the parser's SyntaxError when the reply does not read. */
  changes(): RecalcChanges {
    const quick = this.off || this.depth !== 0 || this.inString || this.list !== null ? null : this.quickChanges();
    if (quick !== null) return quick;
    const text = this.text();
    const reply = text.length === 1 ? null : JSON.parse(text.slice(1));
    return changesOf(this.sheets, reply as FormulaRecalcResult);
  }

  private quickChanges(): RecalcChanges | null {
    let rest: FormulaRecalcResult;
    try {
      rest = JSON.parse(new TextDecoder().decode(join(this.skeleton))) as FormulaRecalcResult;
    } catch {
      return null;
    }
    if (rest === null || typeof rest !== "object") return null;
    const replySheets = rest.workbook?.sheets;
    const sheets: SheetChanges[] = [];
    for (let i = 0; i < this.sheets.length; i++) {
      const scan = this.scans.get(i);
      if (scan === undefined) {
        const reply = replySheets?.[i];
        sheets.push(sheetChangesOf(this.sheets[i], reply === undefined ? undefined : (reply.cells ?? [])));
      } else if (scan.index < scan.count) {
        // A shorter list is taken whole: that needs every entry.
        return null;
      } else if (scan.at.length === 0 && scan.extra.length === 0) {
        sheets.push({ kind: "same" });
      } else {
        sheets.push({ kind: "changed", at: scan.at, cells: scan.cells, extra: scan.extra });
      }
    }
    return { circularRefs: rest.circularRefs ?? [], sheets };
  }

  private scan(chunk: Uint8Array, from: number): void {
    const n = chunk.length;
    let k = from;
    let skeletonFrom = this.list === null ? k : -1;
    while (k < n) {
      if (this.list !== null) {
        if (this.listState === IN_ENTRY) {
          const end = this.entry.feed(chunk, k, n);
          if (end < 0) {
            this.entryParts.push(chunk.subarray(this.entryFrom, n));
            this.entryFrom = 0;
            return;
          }
          this.listState = AFTER;
          if (!this.entryRead(chunk, end)) return this.stop();
          k = end;
          continue;
        }
        const b = chunk[k];
        if (isSpace(b)) k++;
        else if (b === 123 && (this.listState === START || this.listState === COMMA)) {
          this.entry.reset();
          this.entryFrom = k;
          this.listState = IN_ENTRY;
        } else if (b === 44 && this.listState === AFTER) {
          this.listState = COMMA;
          k++;
        } else if (b === 93 && (this.listState === START || this.listState === AFTER)) {
          // The closing bracket goes to the skeleton, which then holds an empty list.
          this.list = null;
          skeletonFrom = k;
        } else {
          return this.stop();
        }
        continue;
      }
      const b = chunk[k++];
      if (this.inString) {
        if (this.escaped) this.escaped = false;
        else if (b === 92) {
          this.escaped = true;
          // An escaped key is no key this reading knows.
          if (this.key !== null) this.key = null;
        } else if (b === 34) {
          this.inString = false;
          if (this.key !== null) this.lastKey = KEYS.get(String.fromCharCode(...this.key)) ?? 0;
          this.key = null;
        } else if (this.key !== null && this.key.push(b) > 8) {
          this.key = null;
        }
        continue;
      }
      const d = this.depth;
      switch (b) {
        case 34:
          this.inString = true;
          if (this.expectKey) {
            this.key = [];
            this.lastKey = 0;
            this.expectKey = false;
          }
          break;
        case 58:
          if (this.kinds[d] === OBJECT) this.keys[d] = this.lastKey;
          this.lastKey = 0;
          break;
        case 44:
          if (this.kinds[d] === OBJECT) this.expectKey = true;
          else this.index[d]++;
          break;
        case 123:
        case 91:
          this.depth = d + 1;
          this.kinds[d + 1] = b === 123 ? OBJECT : ARRAY;
          this.keys[d + 1] = 0;
          this.index[d + 1] = 0;
          this.expectKey = b === 123;
          if (b === 91 && this.isCellList()) {
            this.skeleton.push(chunk.subarray(skeletonFrom, k));
            skeletonFrom = -1;
            if (!this.startList()) return this.stop();
          }
          break;
        case 125:
        case 93:
          if (d === 0) return this.stop();
          this.depth = d - 1;
          this.expectKey = false;
          break;
      }
    }
    if (skeletonFrom >= 0 && skeletonFrom < n) this.skeleton.push(chunk.subarray(skeletonFrom, n));
  }

  /** Whether the list just opened is workbook.sheets[i].cells. */
  private isCellList(): boolean {
    const { kinds, keys } = this;
    return (
      this.depth === 5 &&
      kinds[1] === OBJECT &&
      keys[1] === WORKBOOK &&
      kinds[2] === OBJECT &&
      keys[2] === SHEETS &&
      kinds[3] === ARRAY &&
      kinds[4] === OBJECT &&
      keys[4] === CELLS
    );
  }

  private startList(): boolean {
    const sheet = this.index[3];
    // A sheet the page did not send, or a list met twice, is left to the whole text.
    if (sheet >= this.sheets.length || this.scans.has(sheet)) return false;
    const runs = this.sheets[sheet];
    const scan: ListScan = { runs, count: runs.reduce((c, r) => c + r.length, 0), run: 0, inRun: 0, index: 0, at: [], cells: [], extra: [] };
    this.scans.set(sheet, scan);
    this.list = scan;
    this.listState = START;
    return true;
  }

  /** Sets the entry just read (it ends at `end` of `chunk`) against the one sent in its place; false when the reading must stop. */
  private entryRead(chunk: Uint8Array, end: number): boolean {
    const scan = this.list!;
    const j = scan.index++;
    if (j >= scan.count) {
      const entry = this.parsedEntry(chunk, end);
      if (entry === null) return false;
      scan.extra.push(entry);
      return true;
    }
    while (scan.runs[scan.run].length === 0) scan.run++;
    const run = scan.runs[scan.run];
    const i = scan.inRun;
    if (++scan.inRun === run.length) {
      scan.run++;
      scan.inRun = 0;
    }
    const h = run.hashes;
    const e = this.entry;
    if (h !== null && h.h1[i] === e.h1 && h.h2[i] === e.h2 && h.lengths[i] === e.length) {
      if (this.entryParts.length > 0) this.entryParts = [];
      return true;
    }
    const entry = this.parsedEntry(chunk, end);
    const sent = sentEntry(run, i, this.sent);
    if (entry === null || entry.row !== sent.row || entry.col !== sent.col) return false;
    const formula = entry.formula ?? null;
    if (!sameValue(sent.value, entry.value) || sent.formula !== formula) {
      scan.at.push(j);
      scan.cells.push({ formula, value: entry.value });
    }
    return true;
  }

  private parsedEntry(chunk: Uint8Array, end: number): CellEntry | null {
    const parts = [...this.entryParts, chunk.subarray(this.entryFrom, end)];
    this.entryParts = [];
    try {
      const entry = JSON.parse(new TextDecoder().decode(join(parts))) as CellEntry;
      const value = entry?.value as unknown;
      return value !== null && typeof value === "object" && typeof (value as { type?: unknown }).type === "string" ? entry : null;
    } catch {
      return null;
    }
  }

  private stop(): void {
    this.off = true;
    this.list = null;
    this.entryParts = [];
    this.skeleton.length = 0;
    this.scans.clear();
  }
}

function join(parts: readonly Uint8Array[]): Uint8Array {
  if (parts.length === 1) return parts[0];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}
