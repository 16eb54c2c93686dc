// Flash fill: learn a text transformation from the filled rows of a column (its one or two left
// neighbours as source) and apply it to the column's empty cells. Patterns × examples, one pass.
import type { CellEntry, CellValue, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { entryAt, figuresOf } from "../ops/cell_index";
import { putEntries } from "../ops/commit";
import { lowerTr, upperTr } from "./collate";

interface Pattern {
  name: string;
  apply(a: string, b: string): string;
}

const chars = (s: string) => Array.from(s);
const firstUpper = (s: string) => upperTr(chars(s)[0] ?? "");
const collapse = (s: string) => s.trim().replace(/\s+/g, " ");

export function titleCase(s: string): string {
  let out = "";
  let boundary = true;
  for (const ch of lowerTr(s)) {
    out += boundary ? upperTr(ch) : ch;
    boundary = /\s|[-_/]/.test(ch);
  }
  return out;
}

const SEPARATORS_2 = [" ", ", ", " - ", "-", "_", ".", ""];
const SEPARATORS_1 = ["@", " ", "-", "_", "/", ";", ",", ":"];

function twoColumnPatterns(): Pattern[] {
  const list: Pattern[] = [];
  for (const sep of SEPARATORS_2) {
    list.push({ name: `join:${sep}`, apply: (a, b) => a + sep + b });
    list.push({ name: `join-rev:${sep}`, apply: (a, b) => b + sep + a });
  }
  list.push({ name: "pair-initial-last", apply: (a, b) => (a === "" ? b : `${firstUpper(a)}. ${b}`) });
  list.push({ name: "pair-first-initial", apply: (a, b) => (b === "" ? a : `${a} ${firstUpper(b)}.`) });
  list.push({ name: "pair-initials", apply: (a, b) => firstUpper(a) + firstUpper(b) });
  return list;
}

function oneColumnPatterns(s: string, o: string): Pattern[] {
  const list: Pattern[] = [
    { name: "uppercase", apply: (_a, b) => upperTr(b) },
    { name: "lowercase", apply: (_a, b) => lowerTr(b) },
    { name: "titlecase", apply: (_a, b) => titleCase(b) },
    { name: "trim", apply: (_a, b) => collapse(b) },
  ];
  for (const sep of SEPARATORS_1) {
    if (!s.includes(sep)) continue;
    const parts = (x: string) => x.split(sep).map((p) => p.trim()).filter((p) => p !== "");
    const n = parts(s).length;
    for (let k = 0; k < n; k++) {
      list.push({ name: `split:${sep}:${k}`, apply: (_a, b) => parts(b)[k] ?? "" });
      list.push({ name: `split:${sep}:${k}:upper`, apply: (_a, b) => upperTr(parts(b)[k] ?? "") });
    }
    list.push({ name: `split:${sep}:last`, apply: (_a, b) => parts(b).at(-1) ?? "" });
    if (sep === " " && n >= 2) {
      list.push({
        name: "initial-last",
        apply: (_a, b) => {
          const w = parts(b);
          return w.length < 2 ? b : `${firstUpper(w[0])}. ${w[w.length - 1]}`;
        },
      });
      list.push({ name: "initials", apply: (_a, b) => parts(b).map(firstUpper).join("") });
    }
  }
  const at = s === "" ? -1 : o.indexOf(s);
  if (at >= 0 && o.length > s.length) {
    const prefix = o.slice(0, at);
    const suffix = o.slice(at + s.length);
    list.push({ name: "wrap", apply: (_a, b) => prefix + b + suffix });
  }
  const inner = o === "" ? -1 : s.indexOf(o);
  if (inner >= 0 && o.length < s.length) {
    const pre = s.slice(0, inner);
    const post = s.slice(inner + o.length);
    list.push({
      name: "strip",
      apply: (_a, b) => {
        let x = b;
        if (x.startsWith(pre)) x = x.slice(pre.length);
        if (x.endsWith(post)) x = x.slice(0, x.length - post.length);
        return x;
      },
    });
  }
  list.push({ name: "digits", apply: (_a, b) => (b.match(/\d+/g) ?? []).join("") });
  const sc = chars(s);
  const oc = chars(o);
  if (oc.length < sc.length && s.startsWith(o)) list.push({ name: `left:${oc.length}`, apply: (_a, b) => chars(b).slice(0, oc.length).join("") });
  if (oc.length < sc.length && s.endsWith(o)) list.push({ name: `right:${oc.length}`, apply: (_a, b) => chars(b).slice(-oc.length).join("") });
  return list;
}

const NUMBER = /^-?\d+(\.\d+)?$/;

function valueOf(text: string): CellValue {
  if (NUMBER.test(text)) {
    const v = Number(text);
    // A digit run too long for a finite number stays text.
    if (Number.isFinite(v)) return { type: "number", v };
  }
  return { type: "text", v: text };
}

export function flashFill(sheet: Sheet, row: number, col: number): { sheet: Sheet; filledCount: number; patternName: string | null } {
  const none = { sheet, filledCount: 0, patternName: null };
  if (col === 0) return none;
  const last = figuresOf(sheet).maxRow;
  const first = last >= 1 && row >= 1 ? 1 : 0;
  const text = (r: number, c: number) => (c < 0 ? "" : cellDisplayText(entryAt(sheet, r, c)).trim());
  const examples: { row: number; a: string; b: string; out: string }[] = [];
  for (let r = first; r <= last; r++) {
    const out = text(r, col);
    const b = text(r, col - 1);
    const a = col >= 2 ? text(r, col - 2) : "";
    if (out !== "" && (a !== "" || b !== "")) examples.push({ row: r, a, b, out });
  }
  if (examples.length === 0) return none;
  const fits = (p: Pattern) => examples.every((x) => p.apply(x.a, x.b) === x.out);
  let pattern: Pattern | undefined;
  let twoColumn = false;
  if (col >= 2 && examples.every((x) => x.a !== "" && x.b !== "")) {
    pattern = twoColumnPatterns().find(fits);
    twoColumn = pattern !== undefined;
  }
  if (pattern === undefined && examples.every((x) => x.b !== "")) pattern = oneColumnPatterns(examples[0].b, examples[0].out).find(fits);
  if (pattern === undefined) return none;
  const style = entryAt(sheet, examples[0].row, col)?.style ?? null;
  const out: CellEntry[] = [];
  for (let r = first; r <= last; r++) {
    if (text(r, col) !== "") continue;
    const a = col >= 2 ? text(r, col - 2) : "";
    const b = text(r, col - 1);
    if (twoColumn ? a === "" && b === "" : b === "") continue;
    const result = pattern.apply(a, b);
    if (result === "") continue;
    out.push({ row: r, col, raw: result, formula: null, value: valueOf(result), style: style ? { ...style } : null });
  }
  return { sheet: putEntries(sheet, out), filledCount: out.length, patternName: pattern.name };
}
