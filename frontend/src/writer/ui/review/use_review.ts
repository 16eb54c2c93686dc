// The review tools' operations. Whole-document changes (comments, accept or reject all, fields,
// bibliography, metadata) go to onChange as new document values and are never tracked; per-entry
// accept or reject and insertions at the cursor are editor transactions.
import { useMemo, useRef } from "react";
import { TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { useTranslation } from "react-i18next";
import { localeForLanguage } from "../../../i18n";
import { appStore } from "../../../store";
import { plainMarks, type DocumentMetadata, type WriterBlock, type WriterDocument } from "../../../model";
import type { RevisionEntry } from "../../editor/revisions";
import { changeTime } from "../../editor/revisions";
import { writerSchema } from "../../schema/schema";
import { commentsMarkdown, deleteComment, newComment, quoteOccurrence, setAllResolved, toggleResolved } from "../../review/comments";
import { fillPlaceholders, mailMerge, type MergeRecord } from "../../review/fields";
import { settleAll, settleOne } from "../../review/settle";
import { writeClipboard } from "../clipboard";
import type { ReviewModal, SetView, ViewState } from "../view_state";

export interface ReviewContext {
  viewRef: { current: EditorView | null };
  doc: WriterDocument;
  onChange: (doc: WriterDocument) => void;
  view: ViewState;
  set: SetView;
}

export function useReviewActions(ctx: ReviewContext) {
  const { t, i18n } = useTranslation();
  const live = useRef(ctx);
  live.current = ctx;

  return useMemo(() => {
    const toast = (tone: "success" | "info" | "error" | "warning", text: string) => appStore.getState().pushToast(tone, text);
    const doc = () => live.current.doc;
    const commit = (next: WriterDocument) => live.current.onChange(next);
    const setComments = (comments: WriterDocument["comments"]) => commit({ ...doc(), comments });
    const pm = () => live.current.viewRef.current;

    function settleEntry(entry: RevisionEntry, accept: boolean): void {
      const view = pm();
      if (!view || live.current.view.readOnly) return;
      const tr = settleOne(view.state, entry, accept);
      if (tr) view.dispatch(tr);
      view.focus();
    }

    function settleEverything(accept: boolean): void {
      commit({ ...doc(), blocks: settleAll(doc().blocks, accept) });
      toast("success", t(accept ? "writer.acceptAll" : "writer.rejectAll"));
    }

    /** Typed text at the cursor: replaces the selection and takes the marks in force there. */
    function insertText(text: string): void {
      const view = pm();
      if (!view) return;
      view.dispatch(view.state.tr.insertText(text).scrollIntoView());
      view.focus();
    }

    return {
      openModal: (modal: ReviewModal) => live.current.set({ reviewModal: modal }),
      closeModal: () => live.current.set({ reviewModal: null }),
      toggleComments: () => live.current.set((v) => ({ showComments: !v.showComments })),
      showComments: () => live.current.set({ showComments: true }),
      toggleRevisions: () => live.current.set((v) => ({ showRevisions: !v.showRevisions })),
      toggleSplit: () => live.current.set((v) => ({ splitView: !v.splitView })),

      addComment(text: string, quote: string): void {
        const state = pm()?.state;
        const occurrence = state ? quoteOccurrence(state.doc, state.selection.from, quote) : 0;
        const c = newComment(text, quote, doc().metadata.author, Date.now(), occurrence);
        if (c) setComments([c, ...doc().comments]);
      },
      toggleResolve: (id: string) => setComments(toggleResolved(doc().comments, id)),
      deleteComment: (id: string) => setComments(deleteComment(doc().comments, id)),
      resolveAll() {
        const { comments, count } = setAllResolved(doc().comments, true);
        if (count === 0) return;
        setComments(comments);
        toast("success", t("writer.commentsResolvedAll", { count }));
      },
      reopenAll() {
        const { comments, count } = setAllResolved(doc().comments, false);
        if (count === 0) return;
        setComments(comments);
        toast("info", t("writer.commentsReopenedAll", { count }));
      },
      /** Success only once the clipboard took the text; otherwise the failure is told. */
      async copyAll(): Promise<void> {
        const list = doc().comments;
        if (list.length === 0) return;
        if (await writeClipboard(commentsMarkdown(list))) toast("success", t("writer.commentsCopied", { count: list.length }));
        else toast("error", t("writer.clipboardFailed"));
      },
      clearAll() {
        if (doc().comments.length === 0) return;
        setComments([]);
        toast("info", t("writer.commentsCleared"));
      },

      markDeleted() {
        const view = pm();
        if (!view) return;
        const mark = writerSchema.marks.revision.create({ kind: "del", date: changeTime() });
        const { from, to, empty } = view.state.selection;
        view.dispatch(empty ? view.state.tr.addStoredMark(mark) : view.state.tr.addMark(from, to, mark));
        view.focus();
      },
      acceptOne: (entry: RevisionEntry) => settleEntry(entry, true),
      rejectOne: (entry: RevisionEntry) => settleEntry(entry, false),
      acceptAll: () => settleEverything(true),
      rejectAll: () => settleEverything(false),
      jumpTo(entry: RevisionEntry) {
        const view = pm();
        if (!view) return;
        const size = view.state.doc.content.size;
        const from = Math.min(Math.max(entry.from, 1), size);
        const to = Math.min(Math.max(entry.to, from), size);
        view.focus();
        view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)).scrollIntoView());
      },

      insertText,
      insertCitation(text: string) {
        insertText(text);
        toast("success", t("writer.citInserted"));
      },
      insertBibliography(heading: string, entries: string[]) {
        const blocks: WriterBlock[] = [
          { type: "heading", level: 2, align: "left", runs: [{ type: "text", text: heading, marks: plainMarks() }] },
          ...entries.map((text): WriterBlock => ({ type: "paragraph", align: "left", runs: [{ type: "text", text, marks: plainMarks() }] })),
        ];
        commit({ ...doc(), blocks: [...doc().blocks, ...blocks] });
        toast("success", t("writer.citBibInserted", { count: entries.length }));
      },

      applyValues(values: MergeRecord) {
        let count = 0;
        for (const v of values.values()) if (v.trim() !== "") count++;
        if (count === 0) return;
        commit({ ...doc(), blocks: fillPlaceholders(doc().blocks, values) });
        toast("success", t("writer.variablesApplied", { count }));
      },
      runMailMerge(records: readonly MergeRecord[]) {
        const result = mailMerge(doc(), records);
        if (!result.ok) {
          toast("warning", t("writer.mailMergeTooLarge", { limit: result.limit.toLocaleString(localeForLanguage(i18n.language)) }));
          return;
        }
        appStore.getState().openDocumentTab(result.document.metadata.title, { kind: "writer", payload: result.document });
        toast("success", t("writer.mailMergeDone", { count: records.length }));
      },

      openRedline(report: WriterDocument) {
        appStore.getState().openDocumentTab(report.metadata.title, { kind: "writer", payload: report });
        toast("success", t("writer.compareDocCreated"));
      },
      saveMetadata(metadata: DocumentMetadata) {
        commit({ ...doc(), metadata });
        toast("success", t("writer.docPropertiesSaved"));
      },
    };
  }, [t]);
}

export type ReviewActions = ReturnType<typeof useReviewActions>;
