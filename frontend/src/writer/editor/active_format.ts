// What the ribbon and the mini toolbar show as active at the cursor or over the selection.
import type { EditorState } from "prosemirror-state";
import { writerSchema } from "../schema/schema";
import { markActive, type BlockStyle } from "./commands";

export interface ActiveFormat {
  bold: boolean;
  italic: boolean;
  underline: boolean;
  strike: boolean;
  sup: boolean;
  sub: boolean;
  code: boolean;
  blockStyle: BlockStyle;
  align: "left" | "center" | "right" | "justify";
}

export const NO_FORMAT: ActiveFormat = {
  bold: false,
  italic: false,
  underline: false,
  strike: false,
  sup: false,
  sub: false,
  code: false,
  blockStyle: "p",
  align: "left",
};

const m = writerSchema.marks;

export function activeFormat(state: EditorState | null): ActiveFormat {
  if (state === null) return NO_FORMAT;
  const $from = state.selection.$from;
  const parent = $from.parent;
  let blockStyle: BlockStyle = "p";
  if (parent.type === writerSchema.nodes.heading) {
    const level = Number(parent.attrs.level);
    blockStyle = level === 1 ? "h1" : level === 2 ? "h2" : "h3";
  } else {
    for (let d = $from.depth - 1; d > 0; d--) {
      if ($from.node(d).type === writerSchema.nodes.blockquote) {
        blockStyle = "quote";
        break;
      }
    }
  }
  const align = parent.attrs.align;
  return {
    bold: markActive(state, m.strong),
    italic: markActive(state, m.em),
    underline: markActive(state, m.underline),
    strike: markActive(state, m.strike),
    sup: markActive(state, m.superscript),
    sub: markActive(state, m.subscript),
    code: markActive(state, m.code),
    blockStyle,
    align: align === "center" || align === "right" || align === "justify" ? align : "left",
  };
}

/** The text between the selection's ends, blocks separated by one space. */
export function selectionText(state: EditorState | null): string {
  if (state === null || state.selection.empty) return "";
  const { from, to } = state.selection;
  return state.doc.textBetween(from, to, " ", " ");
}
