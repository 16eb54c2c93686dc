// Ribbon controls of the review tools, placed by the tabs of the text editor's ribbon.
import { BarChart3, Braces, Check, FileDiff, GitCompare, Info, MessageSquare, X } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { RibbonButton, RibbonGroup, RibbonStack } from "../../../ribbon/Ribbon";
import { TextButton } from "../ribbon/ribbon_parts";
import type { ReviewActions } from "./use_review";
import type { ViewState } from "../view_state";

interface Props {
  view: ViewState;
  review: ReviewActions;
  commentsCount: number;
}

export function CommentsRibbonButton({ view, review, commentsCount, testId }: Props & { testId?: string }) {
  const { t } = useTranslation();
  const label = commentsCount > 0 ? `${t("writer.comments")} (${commentsCount})` : t("writer.comments");
  return <RibbonButton icon={<MessageSquare size={18} />} label={label} active={view.showComments} testId={testId} onClick={review.toggleComments} />;
}

export function TrackingGroup({ view, review, onToggleTracking }: Omit<Props, "commentsCount"> & { onToggleTracking: () => void }) {
  const { t } = useTranslation();
  return (
    <RibbonGroup label={t("ribbon.tracking")}>
      <RibbonButton icon={<GitCompare size={18} />} label={t("writer.trackChanges")} active={view.trackChanges} testId="writer-track-changes-btn" onClick={onToggleTracking} />
      <RibbonStack>
        <IconText icon={<Check size={13} color="var(--vm-success)" />} label={t("writer.acceptAll")} testId="writer-accept-all-btn" onClick={review.acceptAll} />
        {view.trackChanges && <TextButton label={t("writer.markDeleted")} testId="writer-mark-deleted-btn" onClick={review.markDeleted} />}
        <IconText icon={<X size={13} color="var(--vm-danger)" />} label={t("writer.rejectAll")} testId="writer-reject-all-btn" onClick={review.rejectAll} />
      </RibbonStack>
      <RibbonButton icon={<FileDiff size={18} />} label={t("writer.compare")} testId="writer-compare-btn" onClick={() => review.openModal("compare")} />
    </RibbonGroup>
  );
}

export function StatsRibbonButton({ review }: { review: ReviewActions }) {
  const { t } = useTranslation();
  return <RibbonButton icon={<BarChart3 size={18} />} label={t("writer.docStats")} testId="writer-stats-btn" onClick={() => review.openModal("stats")} />;
}

export function PropertiesRibbonButton({ review }: { review: ReviewActions }) {
  const { t } = useTranslation();
  return (
    <button type="button" className="vm-btn ghost" data-testid="writer-meta-btn" title={t("writer.docProperties")} onClick={() => review.openModal("meta")}>
      <Info size={14} /> {t("writer.docProperties")}
    </button>
  );
}

export function VariablesRibbonButton({ review }: { review: ReviewActions }) {
  const { t } = useTranslation();
  return <RibbonButton icon={<Braces size={18} />} label={t("writer.variables")} testId="writer-variables-btn" onClick={() => review.openModal("variables")} />;
}

function IconText({ icon, label, testId, onClick }: { icon: ReactNode; label: string; testId: string; onClick: () => void }) {
  return (
    <button type="button" className="vm-btn ghost" data-testid={testId} onMouseDown={(e) => e.preventDefault()} onClick={onClick}>
      {icon} {label}
    </button>
  );
}
