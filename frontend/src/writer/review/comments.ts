// Review comments of a text document: records, whole-list operations and the Markdown copy.
import type { WriterComment } from "../../model";
import { isoNow, timedId } from "./ids";

/** Built from the typed text and the selection; null when the text is blank. */
export function newComment(text: string, quote: string, documentAuthor: string, now: number = Date.now()): WriterComment | null {
  const body = text.trim();
  if (body === "") return null;
  return {
    id: timedId("cmt-", now),
    author: documentAuthor === "" ? "Velmora" : documentAuthor,
    createdAt: isoNow(now),
    quote,
    text: body,
    resolved: false,
  };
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
