// The fill handle: the source range repeated over the target range, continuing progressions,
// name lists, quarter labels and trailing numbers, and moving relative references of formulas.
import type { CellEntry, Sheet } from "../../model";
import type { CellRange } from "./a1";
import { entryAt } from "./cell_index";
import { putEntries } from "./commit";
import { plainNumber } from "../format/display";
import { formulaOf } from "./literal";
import { shiftFormula } from "./refs";

const LISTS: readonly (readonly string[])[] = [
  ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"],
  ["Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"],
  ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"],
  ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"],
  ["Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"],
  ["Pzt", "Sal", "Çar", "Per", "Cum", "Cmt", "Paz"],
  ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"],
  ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
];

const lowerTr = (s: string) => s.toLocaleLowerCase("tr-TR");
const upperTr = (s: string) => s.toLocaleUpperCase("tr-TR");
const mod = (a: number, n: number) => ((a % n) + n) % n;

/** The text k steps on in its series; null when the text is no series. */
export function textStep(text: string, k: number): string | null {
  const s = text.trim();
  if (s === "" || k === 0) return null;
  const low = lowerTr(s);
  for (const list of LISTS) {
    const at = list.findIndex((name) => lowerTr(name) === low);
    if (at < 0) continue;
    const next = list[mod(at + k, list.length)];
    if (s === upperTr(s)) return upperTr(next);
    if (s === low) return lowerTr(next);
    return next;
  }
  const quarter = /^([QqÇç])([1-4])$/.exec(s);
  if (quarter) return `${quarter[1]}${mod(Number(quarter[2]) - 1 + k, 4) + 1}`;
  const trailing = /^(.+?)(\d+)$/su.exec(s);
  if (trailing) return `${trailing[1]}${Math.max(0, Number(trailing[2]) + k)}`;
  return null;
}

interface Progression {
  base: number;
  step: number;
}

function progression(list: (CellEntry | undefined)[]): Progression | null {
  if (list.length < 2) return null;
  const values: number[] = [];
  for (const e of list) {
    if (e === undefined || e.formula !== null || e.value.type !== "number") return null;
    values.push(e.value.v);
  }
  const step = values[1] - values[0];
  for (let i = 2; i < values.length; i++) if (Math.abs(values[i] - values[i - 1] - step) > 1e-9) return null;
  return { base: values[0], step };
}

/** The sheet with `source` repeated over `target`; positions whose source cell is empty keep theirs. */
export function fillSheet(sheet: Sheet, source: CellRange, target: CellRange): Sheet {
  const R = source.endRow - source.startRow + 1;
  const C = source.endCol - source.startCol + 1;
  const at = (r: number, c: number) => entryAt(sheet, r, c);
  const colProg = new Map<number, Progression | null>();
  const rowProg = new Map<number, Progression | null>();
  const colProgression = (c: number) => {
    if (!colProg.has(c)) {
      const list = [];
      for (let r = source.startRow; r <= source.endRow; r++) list.push(at(r, c));
      colProg.set(c, progression(list));
    }
    return colProg.get(c)!;
  };
  const rowProgression = (r: number) => {
    if (!rowProg.has(r)) {
      const list = [];
      for (let c = source.startCol; c <= source.endCol; c++) list.push(at(r, c));
      rowProg.set(r, progression(list));
    }
    return rowProg.get(r)!;
  };
  const out: CellEntry[] = [];
  for (let row = target.startRow; row <= target.endRow; row++) {
    for (let col = target.startCol; col <= target.endCol; col++) {
      if (row >= source.startRow && row <= source.endRow && col >= source.startCol && col <= source.endCol) continue;
      const sr = source.startRow + mod(row - source.startRow, R);
      const sc = source.startCol + mod(col - source.startCol, C);
      const e = at(sr, sc);
      if (e === undefined) continue;
      const dr = row - sr;
      const dc = col - sc;
      let raw = e.raw;
      let value = e.value;
      const inSourceCols = col >= source.startCol && col <= source.endCol;
      const inSourceRows = row >= source.startRow && row <= source.endRow;
      if (e.raw.trim().startsWith("=")) {
        raw = shiftFormula(e.raw, dr, dc);
        // A moved formula is another formula: the source's value is not its value.
        if (raw !== e.raw) value = { type: "empty" };
      } else if (R >= 2 && inSourceCols && colProgression(col) !== null) {
        const p = colProgression(col)!;
        const v = p.base + (row - source.startRow) * p.step;
        raw = plainNumber(v);
        value = { type: "number", v };
      } else if (C >= 2 && inSourceRows && rowProgression(row) !== null) {
        const p = rowProgression(row)!;
        const v = p.base + (col - source.startCol) * p.step;
        raw = plainNumber(v);
        value = { type: "number", v };
      } else if (R === 1 && C === 1) {
        const k = dr !== 0 ? dr : dc;
        if (e.value.type === "number" && k !== 0) {
          const v = e.value.v + k;
          raw = plainNumber(v);
          value = { type: "number", v };
        } else {
          const stepped = textStep(e.raw, k);
          if (stepped !== null) {
            raw = stepped;
            value = { type: "text", v: stepped };
          }
        }
      }
      out.push({ row, col, raw, formula: formulaOf(raw), value, style: e.style ? { ...e.style } : null });
    }
  }
  return putEntries(sheet, out);
}
