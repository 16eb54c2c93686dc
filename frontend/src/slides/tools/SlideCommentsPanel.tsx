// Review comments per slide, kept while the editor is open.
import { useState } from "react";
import { ClipboardCopy, RotateCcw, Check, Trash2, X } from "lucide-react";
import type { Presentation } from "../../model";
import { appStore } from "../../store";
import { effectiveIndex } from "../ops/deck";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { useTexts } from "../frame/use_texts";
import { copyText } from "../export/clipboard";
import { addComment, commentAuthor, commentsMarkdown, deleteComment, filterComments, toggleResolved, type CommentFilter } from "./comments";

export function SlideCommentsPanel({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const comments = useEd((s) => s.comments);
  const activeIdx = useEd((s) => s.activeIdx);
  const current = effectiveIndex(deck, { activeIdx });
  const [filter, setFilter] = useState<CommentFilter>("all");
  const [draft, setDraft] = useState("");
  const author = commentAuthor(deck.metadata.author);
  const shown = filterComments(comments, filter, current);
  const add = () => {
    if (api.run(command(addComment(draft)))) setDraft("");
  };
  const copy = async () => {
    if (await copyText(commentsMarkdown(comments))) appStore.getState().pushToast("success", t("slides.commentsCopied", { count: comments.length }));
    else appStore.getState().pushToast("error", t("slides.clipboardRefused"));
  };
  const filters: [CommentFilter, string][] = [
    ["all", t("slides.commentsFilterAll")],
    ["slide", `#${current + 1}`],
    ["open", t("slides.commentsFilterOpen")],
  ];
  return (
    <aside data-testid="slides-comments-panel" aria-label={t("slides.commentsTitle")} style={{ width: 256, flex: "0 0 256px", borderLeft: "1px solid var(--vm-border)", display: "flex", flexDirection: "column", minHeight: 0, background: "var(--vm-surface)" }}>
      <div style={{ display: "flex", alignItems: "center", gap: 4, padding: "8px 10px", borderBottom: "1px solid var(--vm-border)" }}>
        <strong style={{ flex: 1, fontSize: 13 }}>{`${t("slides.commentsTitle")} (${comments.length})`}</strong>
        {comments.length > 0 && (
          <button type="button" className="vm-btn ghost icon-only" data-testid="slides-comments-copy-btn" title={t("slides.commentsCopy")} aria-label={t("slides.commentsCopy")} onClick={() => void copy()}>
            <ClipboardCopy size={13} />
          </button>
        )}
        <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={() => api.store.setState({ commentsOpen: false })}>
          <X size={14} />
        </button>
      </div>
      <div style={{ display: "flex", gap: 4, padding: "6px 10px" }}>
        {filters.map(([id, label]) => (
          <button key={id} type="button" className={`vm-btn ghost${filter === id ? " active" : ""}`} aria-pressed={filter === id} data-testid={`slides-comments-filter-${id}`} onClick={() => setFilter(id)}>
            {label}
          </button>
        ))}
      </div>
      <div style={{ padding: "0 10px 8px", display: "flex", flexDirection: "column", gap: 4 }}>
        <textarea
          className="vm-input"
          data-testid="slides-comment-input"
          rows={2}
          placeholder={t("slides.commentPlaceholder", { number: current + 1 })}
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && (e.metaKey || e.ctrlKey)) {
              e.preventDefault();
              add();
            }
          }}
        />
        <button type="button" className="vm-btn primary" data-testid="slides-comment-add-btn" disabled={draft.trim() === ""} onClick={add}>
          {`${t("slides.commentAdd")} (${author})`}
        </button>
      </div>
      <div style={{ flex: 1, overflowY: "auto", padding: "0 10px 10px", display: "flex", flexDirection: "column", gap: 6 }}>
        {shown.length === 0 && <p style={{ fontSize: 12, color: "var(--vm-fg-muted)", margin: 0 }}>{t("slides.commentsEmpty")}</p>}
        {shown.map((c) => (
          <div key={c.id} data-testid="slides-comment-card" style={{ border: "1px solid var(--vm-border)", borderRadius: 6, padding: 6, opacity: c.resolved ? 0.65 : 1 }}>
            <div style={{ display: "flex", alignItems: "center", gap: 4 }}>
              <button type="button" className="vm-btn ghost" style={{ flex: 1, justifyContent: "flex-start", fontSize: 12 }} onClick={() => api.store.setState({ activeIdx: Math.max(0, Math.min(c.slideIndex, deck.slides.length - 1)), selectedId: null })}>
                {`#${c.slideIndex + 1} · ${c.author}`}
              </button>
              <button type="button" className="vm-btn ghost icon-only" data-testid="slides-comment-resolve-btn" title={t(c.resolved ? "slides.commentReopen" : "slides.commentResolve")} aria-label={t(c.resolved ? "slides.commentReopen" : "slides.commentResolve")} onClick={() => api.run(command(toggleResolved(c.id)))}>
                {c.resolved ? <RotateCcw size={13} /> : <Check size={13} />}
              </button>
              <button type="button" className="vm-btn ghost icon-only danger" aria-label={t("slides.deleteSlide")} onClick={() => api.run(command(deleteComment(c.id)))}>
                <Trash2 size={13} />
              </button>
            </div>
            <div style={{ fontSize: 12, whiteSpace: "pre-wrap", overflowWrap: "anywhere", textDecoration: c.resolved ? "line-through" : undefined }}>{c.text}</div>
          </div>
        ))}
      </div>
    </aside>
  );
}
