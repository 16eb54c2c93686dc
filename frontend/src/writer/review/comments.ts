// Review comments of a text document: records, whole-list operations and the Markdown copy.
import type { Node as PMNode } from "prosemirror-model";
import type { WriterComment } from "../../model";
import { isoNow, timedId } from "./ids";

/** Built from the typed text and the selection; null when the text is blank. */
export function newComment(text: string, quote: string, documentAuthor: string, now: number = Date.now(), occurrence = 0): WriterComment | null {
  const body = text.trim();
  if (body === "") return null;
  return {
    id: timedId("cmt-", now),
    author: documentAuthor === "" ? "Velmora" : documentAuthor,
    createdAt: isoNow(now),
    quote,
    text: body,
    resolved: false,
    occurrence,
  };
}

/**
 * Which occurrence of `quote` a selection starting at `from` is on, counted as the files' writers
 * find it again: over the text of paragraphs and headings in reading order, joined by one space,
 * a line break reading as a space, matches allowed to overlap.
 */
export function quoteOccurrence(doc: PMNode, from: number, quote: string): number {
  if (quote === "") return 0;
  let text = "";
  let place = -1;
  let first = true;
  doc.descendants((node, pos) => {
    if (node.type.name !== "paragraph" && node.type.name !== "heading") return true;
    if (!first) text += " ";
    first = false;
    node.forEach((child, offset) => {
      const at = pos + 1 + offset;
      if (place < 0 && from <= at) place = text.length;
      if (child.isText) {
        if (place < 0 && from < at + child.nodeSize) place = text.length + (from - at);
        text += child.text ?? "";
      } else if (child.type.name === "hard_break") {
        text += " ";
      }
    });
    if (place < 0 && from <= pos + node.nodeSize - 1) place = text.length;
    return false;
  });
  if (place < 0) return 0;
  let count = 0;
  for (let at = text.indexOf(quote); at >= 0 && at < place; at = text.indexOf(quote, at + 1)) count += 1;
  return count;
}

export const toggleResolved = (list: readonly WriterComment[], id: string): WriterComment[] =>
  list.map((c) => (c.id === id ? { ...c, resolved: !c.resolved } : c));

export const deleteComment = (list: readonly WriterComment[], id: string): WriterComment[] => list.filter((c) => c.id !== id);

/** Every comment set to `resolved`; `count` is how many changed (0: leave the document alone). */
export function setAllResolved(list: readonly WriterComment[], resolved: boolean): { comments: WriterComment[]; count: number } {
  const count = list.filter((c) => c.resolved !== resolved).length;
  return { comments: count === 0 ? [...list] : list.map((c) => (c.resolved === resolved ? c : { ...c, resolved })), count };
}

/** One Markdown task item per comment; author, quote and text go out as written, never rendered. */
export function commentLine(c: WriterComment): string {
  const quote = c.quote === "" ? "" : ` ("${c.quote.replace(/\s+/g, " ").trim()}")`;
  return `- [${c.resolved ? "x" : " "}] **${c.author}**${quote}: ${c.text}`;
}

export const commentsMarkdown = (list: readonly WriterComment[]): string => list.map(commentLine).join("\n");
