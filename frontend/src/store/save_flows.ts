// Saving, saving under a new name, exporting and the PDF preview tab.
import type { FileFormat, OfficeDocument } from "../model";
import { initI18n } from "../i18n/language";
import { newId } from "../util/ids";
import { activeTab, blankStacks, findTab, type StoreContext } from "./context";
import { defaultSaveName, extensionOf, fileNameOf, fileNotice, kindOfFormat, saveDialogFilters, saveDialogPath, saveTarget, stripExtension } from "./file_names";
import { failureMessage, withEdit } from "./tab_ops";
import { commitTabEdits, tabWorkSettled } from "./pending_work";
import { isRedaction } from "../model";
import { mergeBurn } from "./burn_merge";

/** A burn overtaken by edits this many times in a row gives up instead of running on. */
const MAX_BURN_ROUNDS = 5;
import type { AppStore, DocumentTab } from "./types";

type SaveActions = Pick<AppStore, "saveActive" | "exportActivePdf" | "previewActiveAsPdf">;

export function saveFlows(ctx: StoreContext): SaveActions {
  const { get, set, deps } = ctx;

  const saveActive = async (saveAs = false, format?: FileFormat): Promise<boolean> => {
    const asked = activeTab(ctx);
    if (asked === undefined) return false;
    // A value still being typed and a recalculation in flight are part of the document: the file
    // gets them.
    commitTabEdits(asked.id);
    await tabWorkSettled(asked.id);
    let tab = findTab(ctx, asked.id);
    if (tab === undefined) return false;
    const backend = deps.backend();
    // Redaction boxes are only drawn by the viewer; written as they are, the text they cover
    // would stay readable in the file. They are burnt into the pages first, as one undo step.
    // Edits made while a burn runs are kept: its file goes under them, or the burn starts again
    // from them when they no longer fit it (boxes moved or removed, the file replaced).
    const editor = tab.kind === "pdf" ? deps.pdfEditor(asked.id) : undefined;
    if (tab.document.kind === "pdf" && tab.document.payload.annotations.some(isRedaction)) {
      if (editor === undefined) {
        get().pushToast("error", initI18n().t("pdf.viewerGone"));
        return false;
      }
      get().pushToast("info", initI18n().t("pdf.redactionsBurning"));
      let sealsDropped = false;
      for (let round = 1; tab.document.kind === "pdf" && tab.document.payload.annotations.some(isRedaction); round++) {
        if (round > MAX_BURN_ROUNDS) {
          get().pushToast("error", initI18n().t("pdf.changedMeanwhile"));
          return false;
        }
        const before = tab.document.payload;
        let burnt;
        try {
          burnt = await editor.burnRedactions(before, backend);
        } catch (failure) {
          get().pushToast("error", failureMessage(failure));
          return false;
        }
        if (burnt === null) return false;
        const current = findTab(ctx, asked.id);
        if (current === undefined || current.document.kind !== "pdf") return false;
        const merged = mergeBurn(before, burnt, current.document.payload);
        if (merged === null) {
          tab = current;
          continue;
        }
        sealsDropped ||= current.document.payload.signatures.length > 0;
        const updated = withEdit(current, { kind: "pdf", payload: merged }, true);
        tab = updated;
        set({ tabs: get().tabs.map((t) => (t.id === updated.id ? updated : t)) });
        deps.onDocumentEdited(updated.id);
      }
      if (sealsDropped) get().pushToast("warning", initI18n().t("pdf.redactionsBurnedSealsDropped"));
    }
    // What the file cannot get (marks other programs will not see) is said before anything is written.
    if (tab.document.kind === "pdf" && editor !== undefined && !(await editor.beforeSave(tab.document.payload))) return false;
    let target = tab.title;
    try {
      let path = saveAs || format !== undefined ? null : tab.path;
      // A file made read-only is not written over, as the office programs do: its save asks for
      // another name.
      if (path !== null && backend.isWritable !== undefined && !(await backend.isWritable(path))) {
        get().pushToast("warning", initI18n().t("app.saveReadOnly", { name: fileNameOf(path) }));
        path = null;
      }
      if (path === null) {
        const t = initI18n().t;
        path = await backend.saveFileDialog(
          saveDialogPath(tab.path, defaultSaveName(tab.title, format ?? tab.format)),
          saveDialogFilters(tab.kind, format, (name) => t(`app.${name}`)),
          t("app.saveAs"),
        );
        if (path === null) return false;
      }
      // A plain save keeps the file's own format, also when its name says otherwise (a workbook
      // named .pdf): only a name chosen now picks the format by its extension.
      target = fileNameOf(path);
      const chosen = format === undefined && path === tab.path ? { format: tab.format } : saveTarget(tab.kind, path, format, tab.format);
      if ("refused" in chosen) {
        const t = initI18n().t;
        const ext = extensionOf(chosen.named);
        const message =
          chosen.refused === "otherFormat"
            ? t("app.saveNameOtherFormat", { name: target, ext, format: chosen.format.toUpperCase(), want: extensionOf(chosen.format) })
            : t("app.saveNameNotWritable", { name: target, format: chosen.named.toUpperCase(), choices: chosen.choices });
        get().pushToast("error", message);
        return false;
      }
      const written = chosen.format;
      const document = tab.document;
      const reply = await backend.saveDocument(path, written, document);
      const name = fileNameOf(reply.path);
      // A file that would open as another kind (a text saved as PDF, a workbook as Markdown) cannot
      // stand in for the tab: the tab keeps its own file and its unsaved state, as with an export.
      const isExport = (format !== undefined && format !== tab.format) || kindOfFormat(reply.format) !== tab.kind;
      const settings = await backend.loadSettings();
      // The tab as it is now: an edit made while the save ran keeps it dirty and keeps its snapshot.
      let editedMeanwhile = false;
      const tabs = isExport
        ? get().tabs
        : get().tabs.map((t): DocumentTab => {
            if (t.id !== tab.id) return t;
            editedMeanwhile = t.document !== document;
            return { ...t, title: name, path: reply.path, format: reply.format, dirty: editedMeanwhile, savedDocument: document, savedAt: reply.savedAt };
          });
      set({ tabs, settings });
      if (!isExport && !editedMeanwhile) void backend.clearRecovery(tab.id).catch(() => undefined);
      get().pushToast("success", fileNotice(name, reply.format));
      return true;
    } catch (failure) {
      get().pushToast("error", initI18n().t("app.saveFailed", { name: target, message: failureMessage(failure) }));
      return false;
    }
  };

  return {
    saveActive,

    exportActivePdf: () => saveActive(true, "pdf"),

    async previewActiveAsPdf() {
      const tab = activeTab(ctx);
      if (tab === undefined || tab.kind === "pdf") return;
      try {
        const pdfBase64 = await deps.backend().exportPdfBytes(tab.document);
        const title = `${stripExtension(tab.title)}.pdf`;
        const document: OfficeDocument = {
          kind: "pdf",
          payload: {
            metadata: { ...tab.document.payload.metadata, title },
            pdfBase64,
            pageCount: 1,
            annotations: [],
            signatures: [],
          },
        };
        const preview: DocumentTab = {
          id: newId("tab"),
          title,
          path: null,
          kind: "pdf",
          format: "pdf",
          document,
          dirty: true,
          savedAt: null,
          ...blankStacks(),
        };
        set({ tabs: [...get().tabs, preview], activeTabId: preview.id });
        get().pushToast("success", title);
      } catch (failure) {
        get().pushToast("error", failureMessage(failure));
      }
    },
  };
}
