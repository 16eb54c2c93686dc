// The deck check's dialog: one row per issue, a click jumps to it, Auto-Fix repairs it.
import { useMemo } from "react";
import { AlertTriangle, CheckCircle2, Info, ShieldCheck } from "lucide-react";
import type { Presentation } from "../../model";
import { SlideDialog } from "../frame/SlideDialog";
import { useTexts } from "../frame/use_texts";
import { AUDIT_LABELS, auditPresentation, type AuditIssue } from "./audit";

interface AuditProps {
  presentation: Presentation;
  onJump: (slideIndex: number, elementId: string | null) => void;
  onFix: (issue: AuditIssue) => void;
  onFixAll: (issues: AuditIssue[]) => void;
  onClose: () => void;
}

const ICON = {
  error: <AlertTriangle size={15} color="#ef4444" />,
  warning: <AlertTriangle size={15} color="#f59e0b" />,
  info: <Info size={15} color="#38bdf8" />,
};

export function SlideAuditDialog({ presentation, onJump, onFix, onFixAll, onClose }: AuditProps) {
  const t = useTexts();
  const issues = useMemo(() => auditPresentation(presentation), [presentation]);
  const fixable = issues.filter((i) => i.fixable);
  return (
    <SlideDialog
      title={<><ShieldCheck size={16} /> {`${t("slides.auditTitle")} (${issues.length})`}</>}
      label={t("slides.auditTitle")}
      testId="slides-audit-modal"
      width={560}
      zIndex={1320}
      onClose={onClose}
      footer={
        <>
          {fixable.length > 0 && (
            <button type="button" className="vm-btn primary" data-testid="slides-audit-fix-all-btn" onClick={() => onFixAll(fixable)}>
              {t("slides.auditFixAll", { count: fixable.length })}
            </button>
          )}
          <button type="button" className="vm-btn ghost" onClick={onClose}>{t("app.close")}</button>
        </>
      }
    >
      {issues.length === 0 ? (
        <div data-testid="slides-audit-clean" style={{ display: "flex", gap: 8, alignItems: "center", padding: 12, borderRadius: 8, background: "#10b98122", color: "#059669" }}>
          <CheckCircle2 size={16} /> {t("slides.auditAllClear")}
        </div>
      ) : (
        <div style={{ display: "flex", flexDirection: "column", gap: 6 }}>
          {issues.map((issue) => (
            <div
              key={issue.id}
              role="button"
              tabIndex={0}
              data-testid="slides-audit-issue"
              data-kind={issue.kind}
              onClick={() => onJump(issue.slideIndex, issue.elementId)}
              onKeyDown={(e) => {
                if (e.key === "Enter") onJump(issue.slideIndex, issue.elementId);
              }}
              style={{ display: "flex", gap: 8, alignItems: "center", padding: "6px 8px", borderRadius: 6, border: "1px solid var(--vm-border)", cursor: "pointer" }}
            >
              {ICON[issue.severity]}
              <div style={{ flex: 1, minWidth: 0 }}>
                <div style={{ fontSize: 13, fontWeight: 600 }}>{`S${issue.slideIndex + 1} · ${t(AUDIT_LABELS[issue.kind])}`}</div>
                <div style={{ fontSize: 12, color: "var(--vm-fg-muted)", overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{issue.detail}</div>
              </div>
              {issue.fixable && (
                <button
                  type="button"
                  className="vm-btn"
                  data-testid="slides-audit-fix-btn"
                  onClick={(e) => {
                    e.stopPropagation();
                    onFix(issue);
                  }}
                >
                  {t("slides.auditFix")}
                </button>
              )}
            </div>
          ))}
        </div>
      )}
    </SlideDialog>
  );
}
