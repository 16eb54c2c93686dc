// The PDF view: ribbon, sidebar, the page area, search bar and status bar over one document. The
// document changes only by whole new states handed to `onChange`; view state lives in a store made
// per mount.
import { useCallback, useEffect, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { PdfDocumentState } from "../model";
import { failureKey } from "./ops/open_errors";
import { clampPage, wheelTurn, zoomIn, zoomOut } from "./ops/view_math";
import { zoomOnCtrlWheel } from "../util/wheel";
import { loadOutline, loadThumbnails } from "./render/outline";
import { sessionFor } from "./render/session";
import { usePdfDocument } from "./render/use_pdf_document";
import { preloadPdfJs } from "./render/renderer";
import { registerPdfEditor, registerPdfViewer } from "../store";
import { createController } from "./state/controller";
import { confirmAndBurn, warnBeforeSave } from "./tools/save_checks";
import { handleKey } from "./state/keys";
import { createViewStore } from "./state/view_store";
import { DialogHost } from "./view/DialogHost";
import { copyJoinedText } from "./view/copy_text";
import { PageArea } from "./view/PageArea";
import { PasswordPrompt } from "./view/PasswordPrompt";
import { PdfRibbon } from "./view/PdfRibbon";
import { PrintPages } from "./view/PrintPages";
import { SearchBar } from "./view/SearchBar";
import { ShortcutsPanel } from "./view/ShortcutsPanel";
import { PdfSidebar } from "./view/sidebar/PdfSidebar";
import { StatusBar } from "./view/StatusBar";
import "./pdf.css";

registerPdfViewer({ preload: preloadPdfJs });

export interface PdfEditorProps {
  pdf: PdfDocumentState;
  /** `sameStep`: the state goes on the person's last change (a drag, typing), not a new undo step. */
  onChange: (state: PdfDocumentState, sameStep?: boolean) => void;
  /** The tab shown; work that ends after the view went away builds on that tab's document. */
  tabId?: string;
}

export function PdfEditor({ pdf, onChange, tabId }: PdfEditorProps) {
  const { t } = useTranslation();
  // A view without a tab (an embedding, a test) shares one session of its own.
  const session = sessionFor(tabId ?? "view:loose");
  const handle = usePdfDocument(session, pdf.pdfBase64);
  const openError = handle.failure === null ? null : t(failureKey(handle.failure.kind), { detail: handle.failure.message });
  const latest = useRef({ pdf, onChange, handle });
  latest.current = { pdf, onChange, handle };
  const view = useMemo(() => createViewStore({ total: Math.max(1, pdf.pageCount) }), []); // eslint-disable-line react-hooks/exhaustive-deps
  const ctl = useMemo(() => createController({ tabId, view, session, latest: () => latest.current }), [tabId, view, session]);
  const searchOpen = useStore(view, (s) => s.searchOpen);
  const sidebarOpen = useStore(view, (s) => s.sidebarOpen);
  const shortcutsOpen = useStore(view, (s) => s.shortcutsOpen);
  const nightRead = useStore(view, (s) => s.nightRead);
  const sepiaRead = useStore(view, (s) => s.sepiaRead);
  const progress = useStore(view, (s) => Math.round((s.page / s.total) * 100));
  const continuous = useStore(view, (s) => s.continuous);
  const paintedDoc = useStore(view, (s) => s.paintedDoc);

  useEffect(() => {
    const doc = handle.doc;
    if (doc) view.setState((s) => ({ total: doc.numPages, page: clampPage(s.page, doc.numPages) }));
    view.setState({ thumbnails: new Map(), outline: [], pageTexts: null });
    ctl.texts.clear();
  }, [handle.doc, view, ctl]);

  // Thumbnails and bookmarks follow the document, once its first page has been painted.
  const sidebarReady = handle.doc !== null && (paintedDoc === handle.doc || continuous);
  useEffect(() => {
    const doc = handle.doc;
    if (!doc || !sidebarReady) return;
    let cancelled = false;
    loadThumbnails(doc, () => cancelled).then((m) => !cancelled && view.setState({ thumbnails: m }), () => undefined);
    loadOutline(doc).then((o) => !cancelled && view.setState({ outline: o }), () => undefined);
    return () => {
      cancelled = true;
    };
  }, [handle.doc, sidebarReady, view]);

  // A file that cannot be drawn is named once per stored file, not at every page or zoom.
  const toldFailure = useRef<string | null>(null);
  const tellFailure = useCallback(
    (message: string) => {
      if (toldFailure.current === latest.current.pdf.pdfBase64) return;
      toldFailure.current = latest.current.pdf.pdfBase64;
      ctl.notify("error", message);
    },
    [ctl],
  );
  useEffect(() => {
    if (openError !== null) tellFailure(t("pdf.fileNotDrawn", { reason: openError }));
  }, [openError, tellFailure, t]);
  const onPageFailed = useCallback((page: number, reason: string) => tellFailure(t("pdf.pageNotDrawn", { page, reason })), [tellFailure, t]);

  useEffect(() => copyJoinedText(document), []);

  // The store asks this view before it writes the tab's file.
  useEffect(() => {
    if (tabId === undefined) return;
    return registerPdfEditor(tabId, {
      burnRedactions: (state, backend) => confirmAndBurn(ctl, state, backend),
      beforeSave: (state) => warnBeforeSave(ctl, state),
    });
  }, [tabId, ctl]);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (handleKey(ctl, e)) e.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [ctl]);

  // In the single-page view the wheel past a page's end turns to the next page (and past its start
  // to the one before), as the scrolling column would; Ctrl+wheel zooms in either view.
  const viewportRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = viewportRef.current;
    if (!el) return;
    let pending = 0;
    const onWheel = (e: WheelEvent) => {
      const s = view.getState();
      if (s.continuous || e.ctrlKey || e.metaKey || e.deltaY === 0) return;
      const lines = e.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? el.clientHeight : 1;
      const atStart = el.scrollTop <= 0;
      const atEnd = el.scrollTop + el.clientHeight >= el.scrollHeight - 1;
      const step = wheelTurn(pending, e.deltaY * lines, atStart, atEnd);
      pending = step.pending;
      if (step.turn === 0) return;
      const next = clampPage(s.page + step.turn * (s.twoPage ? 2 : 1), s.total);
      if (next === s.page) return;
      e.preventDefault();
      view.setState({ page: next });
      el.scrollTop = step.turn > 0 ? 0 : el.scrollHeight;
    };
    el.addEventListener("wheel", onWheel, { passive: false });
    const unzoom = zoomOnCtrlWheel(el, (step) => view.setState((s) => ({ zoom: step > 0 ? zoomIn(s.zoom) : zoomOut(s.zoom) })));
    return () => {
      el.removeEventListener("wheel", onWheel);
      unzoom();
    };
  }, [view]);

  return (
    <section className="vm-editor-host vm-pdf-editor" data-testid="pdf-editor" data-kind="pdf">
      <PdfRibbon ctl={ctl} pdf={pdf} />
      <PrintPages ctl={ctl} />
      {searchOpen && <SearchBar ctl={ctl} />}
      <div className="vm-pdf-progress" data-testid="pdf-progress-bar" style={{ width: `${progress}%` }} />
      <div className="vm-pdf-shell">
        {sidebarOpen && <PdfSidebar ctl={ctl} pdf={pdf} doc={sidebarReady ? handle.doc : null} />}
        <div className="vm-pdf-viewport" ref={viewportRef} data-testid="pdf-viewport" data-night-read={String(nightRead)} data-sepia-read={String(sepiaRead)}>
          <PageArea ctl={ctl} pdf={pdf} handle={handle} openError={openError} onPageFailed={onPageFailed} />
        </div>
      </div>
      <StatusBar ctl={ctl} pdf={pdf} />
      {shortcutsOpen && <ShortcutsPanel />}
      <DialogHost ctl={ctl} pdf={pdf} handle={handle} />
      <PasswordPrompt session={session} />
    </section>
  );
}
