// Where the review tools meet the editor: side panels, dialogs, status-bar buttons and the
// statistics key.
import { useCallback, useEffect, useMemo, useRef } from "react";
import { BookMarked, Columns2, GitCompare, MessageSquare } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../../../store";
import type { WriterComment, WriterDocument } from "../../../model";
import type { RevisionEntry } from "../../editor/revisions";
import type { DocumentStats } from "../../ops/stats";
import type { SetView, ViewState } from "../view_state";
import { CitationsModal } from "./CitationsModal";
import { CommentsPanel } from "./CommentsPanel";
import { CompareModal } from "./CompareModal";
import { DocumentPropertiesModal } from "./PropertiesModal";
import { RevisionsPanel } from "./RevisionsPanel";
import { SplitView } from "./SplitView";
import { isStatisticsKey, StatisticsModal } from "./StatisticsModal";
import type { ReviewActions } from "./use_review";
import { VariablesModal } from "./VariablesModal";

/** The statistics key anywhere in the window; the open dialog takes it itself. */
export function useStatisticsKey(set: SetView): void {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!isStatisticsKey(e)) return;
      e.preventDefault();
      set((v) => ({ reviewModal: v.reviewModal === "stats" ? null : "stats" }));
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [set]);
}

interface PanelProps {
  view: ViewState;
  review: ReviewActions;
  comments: WriterComment[];
  revisions: RevisionEntry[];
  selection: string;
}

/** The revisions panel, then the comments panel, beside the page. */
export function ReviewPanels({ view, review, comments, revisions, selection }: PanelProps) {
  return (
    <>
      {view.showRevisions && (
        <RevisionsPanel
          revisions={revisions}
          onJump={review.jumpTo}
          onAcceptOne={review.acceptOne}
          onRejectOne={review.rejectOne}
          onAcceptAll={review.acceptAll}
          onRejectAll={review.rejectAll}
          onClose={review.toggleRevisions}
        />
      )}
      {view.showComments && (
        <CommentsPanel
          comments={comments}
          selectedQuote={selection}
          onAdd={review.addComment}
          onToggleResolve={review.toggleResolve}
          onDelete={review.deleteComment}
          onResolveAllComments={review.resolveAll}
          onReopenAllComments={review.reopenAll}
          onCopyAllComments={() => void review.copyAll()}
          onClearAllComments={review.clearAll}
          onClose={review.toggleComments}
        />
      )}
    </>
  );
}

export function ReviewSplitView({ view, review, doc, onJumpBlock }: { view: ViewState; review: ReviewActions; doc: WriterDocument; onJumpBlock: (index: number) => void }) {
  // One callback for the pane's lifetime, so its unchanged blocks are not drawn again.
  const jump = useRef(onJumpBlock);
  jump.current = onJumpBlock;
  const stableJump = useCallback((index: number) => jump.current(index), []);
  if (!view.splitView) return null;
  return <SplitView doc={doc} onJumpBlock={stableJump} onClose={review.toggleSplit} />;
}

interface ModalProps {
  tabId: string;
  view: ViewState;
  review: ReviewActions;
  doc: WriterDocument;
  stats: DocumentStats;
}

export function ReviewModals({ tabId, view, review, doc, stats }: ModalProps) {
  const tabs = useAppStore((s) => s.tabs);
  const otherWriterTabs = useMemo(
    () =>
      tabs.flatMap((tab) => (tab.id !== tabId && tab.document.kind === "writer" ? [{ id: tab.id, title: tab.title, document: tab.document.payload }] : [])),
    [tabs, tabId],
  );
  const calcTabs = useMemo(() => tabs.flatMap((tab) => (tab.document.kind === "calc" ? [{ id: tab.id, title: tab.title, workbook: tab.document.payload }] : [])), [tabs]);
  switch (view.reviewModal) {
    case "citations":
      return <CitationsModal onInsertInText={review.insertCitation} onInsertBibliography={review.insertBibliography} onClose={review.closeModal} />;
    case "variables":
      return (
        <VariablesModal
          blocks={doc.blocks}
          calcTabs={calcTabs}
          onInsertPlaceholder={review.insertText}
          onApplyValues={review.applyValues}
          onRunMailMerge={review.runMailMerge}
          onClose={review.closeModal}
        />
      );
    case "compare":
      return <CompareModal currentTitle={doc.metadata.title || "Belge"} currentDoc={doc} otherWriterTabs={otherWriterTabs} onOpenRedlineDoc={review.openRedline} onClose={review.closeModal} />;
    case "meta":
      return <DocumentPropertiesModal metadata={doc.metadata} onSave={review.saveMetadata} onClose={review.closeModal} />;
    case "stats":
      return <StatisticsModal blocks={doc.blocks} stats={stats} commentsCount={doc.comments.length} onClose={review.closeModal} />;
    default:
      return null;
  }
}

/** Status-bar buttons of the review tools: revisions, citations, comments (while there are any). */
export function ReviewStatusButtons({ view, review, revisionCount, comments }: { view: ViewState; review: ReviewActions; revisionCount: number; comments: WriterComment[] }) {
  const { t } = useTranslation();
  const open = comments.filter((c) => !c.resolved).length;
  return (
    <>
      <button type="button" className={`vm-btn ghost${view.showRevisions ? " active" : ""}`} data-testid="writer-revisions-toggle" title={t("writer.revisionsTitle")} onClick={review.toggleRevisions}>
        <GitCompare size={12} />
        {revisionCount > 0 ? revisionCount : ""}
      </button>
      <button type="button" className="vm-btn ghost icon-only" data-testid="writer-citations-btn" title={t("writer.citationsTitle")} onClick={() => review.openModal("citations")}>
        <BookMarked size={12} />
      </button>
      {comments.length > 0 && (
        <button type="button" className={`vm-btn ghost${view.showComments ? " active" : ""}`} data-testid="writer-status-comments-btn" title={t("writer.comments")} onClick={review.toggleComments}>
          <MessageSquare size={12} />
          {open}/{comments.length}
        </button>
      )}
    </>
  );
}

export function SplitStatusButton({ view, review }: { view: ViewState; review: ReviewActions }) {
  const { t } = useTranslation();
  return (
    <button type="button" className={`vm-btn ghost${view.splitView ? " active" : ""}`} data-testid="writer-split-view-btn" title={t("writer.splitViewHint")} onClick={review.toggleSplit}>
      <Columns2 size={12} />
      {t("writer.splitView")}
    </button>
  );
}
