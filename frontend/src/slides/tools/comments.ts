// Review comments on slides: kept in the editor only, newest first.
import type { OpInput, OpResult, SlideComment } from "../ops/types";

export function commentAuthor(author: string): string {
  return author || "Velmora";
}

export const addComment = (text: string) => ({ deck, ed, env }: OpInput): OpResult | null => {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const now = env.now();
  const comment: SlideComment = {
    id: `scmt-${now}`,
    slideIndex: Math.max(0, Math.min(ed.activeIdx, deck.slides.length - 1)),
    author: commentAuthor(deck.metadata.author),
    text: trimmed,
    resolved: false,
    createdAt: new Date(now).toISOString(),
  };
  return { state: { comments: [comment, ...ed.comments] } };
};

export const toggleResolved = (id: string) => ({ ed }: OpInput): OpResult => ({
  state: { comments: ed.comments.map((c) => (c.id === id ? { ...c, resolved: !c.resolved } : c)) },
});

export const deleteComment = (id: string) => ({ ed }: OpInput): OpResult => ({ state: { comments: ed.comments.filter((c) => c.id !== id) } });

export function commentsMarkdown(comments: readonly SlideComment[]): string {
  return comments.map((c) => `- [${c.resolved ? "x" : " "}] **#${c.slideIndex + 1} (${c.author})**: ${c.text}`).join("\n");
}

export type CommentFilter = "all" | "slide" | "open";

export function filterComments(comments: readonly SlideComment[], filter: CommentFilter, current: number): SlideComment[] {
  if (filter === "slide") return comments.filter((c) => c.slideIndex === current);
  if (filter === "open") return comments.filter((c) => !c.resolved);
  return [...comments];
}
