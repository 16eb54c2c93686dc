// Case change of the selection, always by Turkish rules (i/İ and ı/I are pairs). Every text node
// in the selection is converted in place, so blocks, lists, tables, marks and line breaks stay; the
// rules see the selected text with blocks joined by line feeds.
import { TextSelection, type Command } from "prosemirror-state";
import type { Mark } from "prosemirror-model";
import { writerSchema } from "../schema/schema";

export type CaseMode = "upper" | "lower" | "title" | "sentence" | "toggle";
export const CASE_MODES: readonly CaseMode[] = ["upper", "lower", "title", "sentence", "toggle"];

const LOCALE = "tr-TR";
const SPACE = /\s/;
const up = (c: string) => c.toLocaleUpperCase(LOCALE);
const down = (c: string) => c.toLocaleLowerCase(LOCALE);

/**
 * The converted text per code unit: the unit that starts a character holds its converted form,
 * the second unit of a surrogate pair holds "". Joined, it is the converted text.
 */
export function caseUnits(text: string, mode: CaseMode): string[] {
  const out: string[] = new Array(text.length).fill("");
  let firstNonSpace = true;
  // Characters seen so far, by code unit index of their start.
  const starts: number[] = [];
  for (let i = 0; i < text.length; ) {
    const cp = text.codePointAt(i)!;
    const ch = String.fromCodePoint(cp);
    const space = SPACE.test(ch);
    let result: string;
    switch (mode) {
      case "upper":
        result = up(ch);
        break;
      case "lower":
        result = down(ch);
        break;
      case "toggle":
        result = ch === up(ch) ? down(ch) : up(ch);
        break;
      case "title": {
        const prev = starts.length > 0 ? text[starts[starts.length - 1]] : "";
        result = !space && (firstNonSpace || SPACE.test(prev)) ? up(ch) : down(ch);
        break;
      }
      case "sentence":
        result = !space && startsSentence(text, starts) ? up(ch) : down(ch);
        break;
    }
    if (!space) firstNonSpace = false;
    out[i] = result;
    starts.push(i);
    i += ch.length;
  }
  return out;
}

/** Whether the next character opens a sentence: at the very start, after line feeds, or after
 *  a full stop, "!", "?" or "…" and white space. */
function startsSentence(text: string, starts: readonly number[]): boolean {
  if (starts.length === 0) return true;
  let j = starts.length - 1;
  if (text[starts[j]] === "\n") return true;
  let skipped = 0;
  while (j >= 0 && SPACE.test(text[starts[j]])) {
    j--;
    skipped++;
  }
  return skipped > 0 && j >= 0 && ".!?…".includes(text[starts[j]]);
}

export function convertCase(text: string, mode: CaseMode): string {
  return caseUnits(text, mode).join("");
}

interface Segment {
  from: number;
  to: number;
  text: string;
  marks: readonly Mark[];
}

/** Converts the selection's case in one transaction; nothing for an empty selection. */
export function changeCase(mode: CaseMode): Command {
  return (state, dispatch) => {
    const { from, to, empty } = state.selection;
    if (empty) return false;
    const segments: Segment[] = [];
    let joined = "";
    let lastBlock = -1;
    const offsets: number[] = [];
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (!node.isText) return true;
      const start = Math.max(from, pos);
      const end = Math.min(to, pos + node.nodeSize);
      if (end <= start) return false;
      const block = state.doc.resolve(start).start();
      if (lastBlock >= 0 && block !== lastBlock) joined += "\n";
      lastBlock = block;
      offsets.push(joined.length);
      const text = node.text!.slice(start - pos, end - pos);
      joined += text;
      segments.push({ from: start, to: end, text, marks: node.marks });
      return false;
    });
    if (segments.length === 0) return false;
    if (dispatch) {
      const units = caseUnits(joined, mode);
      const tr = state.tr;
      for (let i = segments.length - 1; i >= 0; i--) {
        const seg = segments[i];
        const next = units.slice(offsets[i], offsets[i] + seg.text.length).join("");
        if (next !== seg.text) tr.replaceWith(seg.from, seg.to, writerSchema.text(next, seg.marks));
      }
      tr.setSelection(TextSelection.create(tr.doc, tr.mapping.map(from, -1), tr.mapping.map(to, 1)));
      dispatch(tr);
    }
    return true;
  };
}
