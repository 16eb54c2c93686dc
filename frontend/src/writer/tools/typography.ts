// Typography clean-up: ellipses, em dashes, curly quotes and spacing, outside code.
import type { Command } from "prosemirror-state";
import type { Node } from "prosemirror-model";
import { writerSchema } from "../schema/schema";

const RULES: readonly [RegExp, string][] = [
  [/\.\.\./g, "…"],
  [/(?<!-)--(?!-)/g, "—"],
  [/(^|[\s([{<])"/g, "$1“"],
  [/"/g, "”"],
  [/ {2,}/g, " "],
  [/ +(?=[,.;:!?])/g, ""],
];

/** The cleaned text and the number of replacements made. */
export function cleanTypography(text: string): { text: string; count: number } {
  let out = text;
  let count = 0;
  for (const [pattern, replacement] of RULES) {
    out = out.replace(pattern, (...args) => {
      count++;
      // "$1" is the only group any rule refers to.
      return replacement.replace("$1", typeof args[1] === "string" ? args[1] : "");
    });
  }
  return { text: out, count };
}

/** Cleans every text node outside code in one transaction; hands the number of fixes to `done`. */
export function typographyCommand(done: (count: number) => void): Command {
  return (state, dispatch) => {
    const changes: { pos: number; node: Node; text: string }[] = [];
    let total = 0;
    const code = writerSchema.marks.code;
    state.doc.descendants((node, pos) => {
      if (node.type === writerSchema.nodes.code_block) return false;
      if (!node.isText || code.isInSet(node.marks)) return true;
      const result = cleanTypography(node.text!);
      if (result.count > 0) {
        total += result.count;
        changes.push({ pos, node, text: result.text });
      }
      return false;
    });
    if (dispatch) {
      const tr = state.tr;
      const link = writerSchema.marks.link;
      for (let i = changes.length - 1; i >= 0; i--) {
        const { pos, node, text } = changes[i];
        const end = pos + node.nodeSize;
        // Link marks do not extend: the new text keeps the link only when the text after it carries it too.
        const after = state.doc.resolve(end).nodeAfter;
        const own = link.isInSet(node.marks);
        const keepLink = own !== undefined && after !== null && after.isText && own.isInSet(after.marks);
        const marks = keepLink || own === undefined ? node.marks : own.removeFromSet(node.marks);
        tr.replaceWith(pos, end, writerSchema.text(text, marks));
      }
      if (changes.length > 0) dispatch(tr);
      done(total);
    }
    return true;
  };
}
