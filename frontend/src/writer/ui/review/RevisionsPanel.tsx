// Side panel of the tracked insertions and deletions, with accept and reject per entry or for all.
import { useState } from "react";
import { Check, GitCompare, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { RevisionEntry } from "../../editor/revisions";
import "./review.css";

export interface RevisionsPanelProps {
  revisions: RevisionEntry[];
  onJump: (entry: RevisionEntry) => void;
  onAcceptOne: (entry: RevisionEntry) => void;
  onRejectOne: (entry: RevisionEntry) => void;
  onAcceptAll: () => void;
  onRejectAll: () => void;
  onClose: () => void;
}

type Filter = "all" | "ins" | "del";

export function RevisionsPanel(props: RevisionsPanelProps) {
  const { t } = useTranslation();
  const [filter, setFilter] = useState<Filter>("all");
  const { revisions } = props;
  const inserted = revisions.filter((r) => r.kind === "ins").length;
  const shown = filter === "all" ? revisions : revisions.filter((r) => r.kind === filter);
  const filters: [Filter, string][] = [
    ["all", `${t("writer.filterAll")} (${revisions.length})`],
    ["ins", `+ ${inserted}`],
    ["del", `\u2212 ${revisions.length - inserted}`],
  ];

  return (
    <aside className="vm-writer-side-panel vm-writer-revisions" style={{ width: "272pt" }} data-testid="writer-revisions-panel">
      <div className="vm-writer-side-head">
        <GitCompare size={14} />
        <strong>
          {t("writer.revisionsTitle")} ({revisions.length})
        </strong>
        <span style={{ flex: 1 }} />
        <button type="button" className="vm-btn ghost icon-only" title={t("app.close")} aria-label={t("app.close")} onClick={props.onClose}>
          <X size={13} />
        </button>
      </div>
      <div className="vm-writer-side-filters">
        {filters.map(([id, label]) => (
          <button key={id} type="button" className={`vm-btn ghost${filter === id ? " active" : ""}`} data-testid={`writer-revisions-filter-${id}`} onClick={() => setFilter(id)}>
            {label}
          </button>
        ))}
      </div>
      <div className="vm-writer-side-list">
        {shown.length === 0 ? (
          <p className="vm-writer-side-empty">{t("writer.revisionsEmpty")}</p>
        ) : (
          shown.map((r) => (
            <div key={r.id} className="vm-writer-revision-item" data-testid="writer-revision-item">
              <div className="vm-writer-comment-card-head">
                <span className={`vm-badge ${r.kind === "ins" ? "success" : "danger"}`}>{t(r.kind === "ins" ? "writer.revInserted" : "writer.revDeleted")}</span>
                <span style={{ flex: 1 }} />
                <button type="button" className="vm-btn ghost icon-only" data-testid="writer-rev-accept-btn" title={t("writer.revAcceptOne")} onClick={() => props.onAcceptOne(r)}>
                  <Check size={12} color="var(--vm-success)" />
                </button>
                <button type="button" className="vm-btn ghost icon-only" data-testid="writer-rev-reject-btn" title={t("writer.revRejectOne")} onClick={() => props.onRejectOne(r)}>
                  <X size={12} color="var(--vm-danger)" />
                </button>
              </div>
              <button type="button" className="vm-writer-revision-text" style={{ textDecoration: r.kind === "del" ? "line-through" : "none" }} onClick={() => props.onJump(r)}>
                {r.text.slice(0, 140)}
              </button>
              {(r.author || r.date) && (
                <div className="vm-writer-revision-who" data-testid="writer-revision-who">
                  {[r.author, r.date?.replace("T", " ").slice(0, 16)].filter(Boolean).join(" · ")}
                </div>
              )}
            </div>
          ))
        )}
      </div>
      {revisions.length > 0 && (
        <div className="vm-writer-side-foot">
          <button type="button" className="vm-btn" data-testid="writer-revisions-accept-all" onClick={props.onAcceptAll}>
            {t("writer.acceptAll")}
          </button>
          <button type="button" className="vm-btn" data-testid="writer-revisions-reject-all" onClick={props.onRejectAll}>
            {t("writer.rejectAll")}
          </button>
        </div>
      )}
    </aside>
  );
}
