// Side panel of the document's review comments. Texts are shown as text, never rendered as markup.
import { useState } from "react";
import { CheckCheck, Check, Copy, MessageSquare, RotateCcw, Trash2, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { WriterComment } from "../../../model";
import "./review.css";

export interface CommentsPanelProps {
  comments: WriterComment[];
  selectedQuote: string;
  onAdd: (text: string, quote: string) => void;
  onToggleResolve: (id: string) => void;
  onDelete: (id: string) => void;
  onResolveAllComments: () => void;
  onReopenAllComments: () => void;
  onCopyAllComments: () => void;
  onClearAllComments: () => void;
  onClose: () => void;
}

type Filter = "all" | "open" | "resolved";

export function CommentsPanel(props: CommentsPanelProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState("");
  const [filter, setFilter] = useState<Filter>("all");
  const { comments } = props;
  const open = comments.filter((c) => !c.resolved).length;
  const resolved = comments.length - open;
  const shown = comments.filter((c) => (filter === "all" ? true : filter === "open" ? !c.resolved : c.resolved));

  const add = () => {
    if (draft.trim() === "") return;
    props.onAdd(draft, props.selectedQuote);
    setDraft("");
  };

  return (
    <aside className="vm-writer-side-panel vm-writer-comments" style={{ width: "280pt" }} data-testid="writer-comments-panel">
      <div className="vm-writer-side-head">
        <MessageSquare size={14} />
        <strong>
          {t("writer.comments")} ({comments.length})
        </strong>
        <span style={{ flex: 1 }} />
        {open > 0 && (
          <button type="button" className="vm-btn ghost icon-only" data-testid="writer-comments-resolve-all-btn" title={t("writer.resolveAllComments")} onClick={props.onResolveAllComments}>
            <CheckCheck size={13} />
          </button>
        )}
        {resolved > 0 && (
          <button type="button" className="vm-btn ghost icon-only" data-testid="writer-comments-reopen-all-btn" title={t("writer.reopenAllComments")} onClick={props.onReopenAllComments}>
            <RotateCcw size={13} />
          </button>
        )}
        {comments.length > 0 && (
          <>
            <button type="button" className="vm-btn ghost icon-only" data-testid="writer-comments-copy-btn" title={t("writer.copyCommentsMd")} onClick={props.onCopyAllComments}>
              <Copy size={13} />
            </button>
            <button type="button" className="vm-btn ghost icon-only" data-testid="writer-comments-clear-btn" title={t("writer.clearAllComments")} onClick={props.onClearAllComments}>
              <Trash2 size={13} />
            </button>
          </>
        )}
        <button type="button" className="vm-btn ghost icon-only" title={t("app.close")} aria-label={t("app.close")} onClick={props.onClose}>
          <X size={13} />
        </button>
      </div>
      {props.selectedQuote !== "" && <div className="vm-writer-comment-quote">“{props.selectedQuote.slice(0, 90)}”</div>}
      <textarea
        className="vm-input"
        rows={3}
        data-testid="writer-comment-input"
        placeholder={t("writer.commentPlaceholder")}
        value={draft}
        onChange={(e) => setDraft(e.target.value)}
      />
      <button type="button" className="vm-btn primary" data-testid="writer-comment-add-btn" onClick={add}>
        {t("writer.addComment")}
      </button>
      {comments.length > 0 && (
        <div className="vm-writer-side-filters">
          {(
            [
              ["all", "writer.commentsFilterAll", comments.length],
              ["open", "writer.commentsFilterOpen", open],
              ["resolved", "writer.commentsFilterResolved", resolved],
            ] as const
          ).map(([id, key, count]) => (
            <button key={id} type="button" className={`vm-btn ghost${filter === id ? " active" : ""}`} data-testid={`writer-comments-filter-${id}`} onClick={() => setFilter(id)}>
              {t(key)} ({count})
            </button>
          ))}
        </div>
      )}
      <div className="vm-writer-side-list">
        {shown.length === 0 ? (
          <p className="vm-writer-side-empty">{t("writer.noComments")}</p>
        ) : (
          shown.map((c) => (
            <div key={c.id} className="vm-writer-comment-card" data-testid="writer-comment-card" style={{ opacity: c.resolved ? 0.65 : 1 }}>
              <div className="vm-writer-comment-card-head">
                <strong>{c.author}</strong>
                <span style={{ flex: 1 }} />
                <button type="button" className={`vm-btn ghost icon-only${c.resolved ? " active" : ""}`} title={t("writer.resolve")} onClick={() => props.onToggleResolve(c.id)}>
                  <Check size={12} />
                </button>
                <button type="button" className="vm-btn ghost icon-only" title="Delete" onClick={() => props.onDelete(c.id)}>
                  <Trash2 size={12} />
                </button>
              </div>
              {c.quote !== "" && <em className="vm-writer-comment-card-quote">“{c.quote}”</em>}
              <div className="vm-writer-comment-card-text">{c.text}</div>
            </div>
          ))
        )}
      </div>
    </aside>
  );
}
