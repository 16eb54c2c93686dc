// The PDF view: ribbon, sidebar, the current page (or two, or a scrolling column), search bar and
// status bar. The document changes only by whole new states handed to `onChange`.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { ChevronLeft, ChevronRight, Copy, FileText, ClipboardList, Award, ShieldCheck, RefreshCw, ExternalLink, ImageDown, LayoutGrid, Highlighter, Minus, PenLine, Plus, RotateCw, Save, Search, Square, StickyNote, Stamp, Type, Undo2 } from "lucide-react";
import type { PdfAnnotation, PdfDocumentState, PdfSignRequest } from "../model";
import { appStore } from "../store";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack, RibbonTabs } from "../ribbon/Ribbon";
import { keyLabel } from "../util/key_labels";
import { usePdfDocument } from "./use_pdf_document";
import { PdfPageView } from "./PdfPageView";
import { AnnotationOverlay } from "./AnnotationOverlay";
import { PdfSidebar } from "./PdfSidebar";
import { ContinuousPages } from "./ContinuousPages";
import { PdfDialogs, type DialogId } from "./PdfDialogs";
import { SignaturePad } from "./SignaturePad";
import { PageOrganizer } from "./PageOrganizer";
import { auditCertificate, certificateFileName, reviewSummary } from "./review_reports";
import { downloadBlob } from "../util/download";
import { decodeBase64 } from "./renderer";
import { MeasureOverlay } from "./MeasureOverlay";
import { Loupe } from "./Loupe";
import { PdfInfoDialog } from "./PdfInfoDialog";
import type { MeasureUnit } from "./reading_logic";
import { useReadAloud } from "../speech/useReadAloud";
import { SignDialog } from "./SignDialog";
import { sealAnnotation, sealBadge } from "./seal_logic";
import { burnRedactions, hasRedactions } from "./redaction_burn";
import { mergeBurn } from "./burn_merge";
import { bakeTurned } from "./page_bake";
import { flattenPdf } from "./page_rebuilds";
import { pagePngName, rebuiltDocument } from "./rebuild_logic";
import { CropDialog } from "./CropDialog";
import { getBackend } from "../backend/get_backend";
import { failureMessage } from "../store";
import { ComparePdfDialog } from "./ComparePdfDialog";
import { allTextsForClipboard, convertToWriter, pageTextsFile, textFileName } from "./text_reports";
import { downloadText } from "../util/download";
import { extractPageTexts } from "./renderer";
import { searchPageTexts } from "./page_text";
import { loadOutline, loadThumbnails, type OutlineEntry } from "./outline";
import type { RenderedPage } from "./page_render";
import { annotatedPages, clampPage, parsePageField, rotateBy, stepAnnotatedPage, zoomIn, zoomOut, ZOOM_PRESETS } from "./view_math";
import { formMark, HIGHLIGHT_COLORS, imageStamp, isRedaction, INK_COLORS, inkStroke, quickAnnotation, textStamp, type QuickRole } from "./annotations";
import "./pdf.css";

export interface PdfEditorProps {
  pdf: PdfDocumentState;
  onChange: (state: PdfDocumentState) => void;
  /** The tab shown; work that ends after the view went away builds on that tab's document. */
  tabId?: string;
}

const toast = (tone: "success" | "info" | "error", message: string) => appStore.getState().pushToast(tone, message);

export function PdfEditor({ pdf, onChange, tabId }: PdfEditorProps) {
  const { t, i18n } = useTranslation();
  const lang = i18n.language === "tr" ? "tr" : "en";
  const handle = usePdfDocument(pdf.pdfBase64);
  const [page, setPageRaw] = useState(1);
  const [total, setTotal] = useState(Math.max(1, pdf.pageCount));
  const [zoom, setZoom] = useState(1.15);
  const [rotation, setRotation] = useState(0);
  const [sidebarOpen, setSidebarOpen] = useState(true);
  const [twoPage, setTwoPage] = useState(false);
  const [continuous, setContinuous] = useState(false);
  const [searchOpen, setSearchOpen] = useState(false);
  const [searchQuery, setSearchQuery] = useState("");
  const [searchHit, setSearchHit] = useState(0);
  const [pageTexts, setPageTexts] = useState<string[] | null>(null);
  const [rendered, setRendered] = useState<RenderedPage | null>(null);
  const [formValues, setFormValues] = useState<Record<string, string | boolean>>({});
  const [thumbnails, setThumbnails] = useState<Map<number, string>>(new Map());
  const [outline, setOutline] = useState<OutlineEntry[]>([]);
  const [starred, setStarred] = useState<Set<number>>(new Set());
  const [inkMode, setInkMode] = useState(false);
  const [highlightColor, setHighlightColor] = useState<string>(HIGHLIGHT_COLORS[0]);
  const [inkColor, setInkColor] = useState<string>(INK_COLORS[0]);
  const [hideAnns, setHideAnns] = useState(false);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  // What is typed into the page field, while it differs from the page shown.
  const [typedPage, setTypedPage] = useState<string | null>(null);
  const pageField = typedPage ?? String(page);
  const [dialog, setDialog] = useState<DialogId | null>(null);
  const [organizerOpen, setOrganizerOpen] = useState(false);
  const [compareOpen, setCompareOpen] = useState(false);
  const [signOpen, setSignOpen] = useState(false);
  const [nightRead, setNightRead] = useState(false);
  const [sepiaRead, setSepiaRead] = useState(false);
  const [grid, setGrid] = useState(false);
  const [measuring, setMeasuring] = useState(false);
  const [loupe, setLoupe] = useState(false);
  const [measureUnit, setMeasureUnit] = useState<MeasureUnit>("mm");
  const [infoOpen, setInfoOpen] = useState(false);
  const [cropOpen, setCropOpen] = useState(false);
  const reader = useReadAloud();
  const [sealing, setSealing] = useState(false);

  // The latest document for callbacks that outlive a render (drags, key handlers).
  const pdfRef = useRef(pdf);
  pdfRef.current = pdf;
  // The tab's document now, also once this view has gone (another tab shown meanwhile).
  const latest = (): PdfDocumentState => {
    const doc = tabId === undefined ? undefined : appStore.getState().tabs.find((t) => t.id === tabId)?.document;
    return doc?.kind === "pdf" ? doc.payload : pdfRef.current;
  };
  const setPage = useCallback((n: number) => setPageRaw(clampPage(n, total)), [total]);
  const commitPageField = () => {
    const n = parsePageField(pageField, total);
    if (n !== null) setPage(n);
    setTypedPage(null);
  };

  useEffect(() => {
    if (handle.doc) {
      setTotal(handle.doc.numPages);
      setPageRaw((p) => clampPage(p, handle.doc?.numPages ?? 1));
    }
  }, [handle.doc]);

  // Thumbnails and bookmarks follow the document, once its first page has been painted.
  const [paintedDoc, setPaintedDoc] = useState<unknown>(null);
  const sidebarReady = handle.doc !== null && (paintedDoc === handle.doc || continuous);
  useEffect(() => {
    setThumbnails(new Map());
    setOutline([]);
    setPageTexts(null);
  }, [handle.doc]);
  useEffect(() => {
    const doc = handle.doc;
    if (!doc || !sidebarReady) return;
    let cancelled = false;
    loadThumbnails(doc, () => cancelled).then((m) => !cancelled && setThumbnails(m), () => undefined);
    loadOutline(doc).then((o) => !cancelled && setOutline(o), () => undefined);
    return () => {
      cancelled = true;
    };
  }, [handle.doc, sidebarReady]);

  useEffect(() => {
    if (!searchOpen || pageTexts !== null) return;
    let live = true;
    const bytes = handle.bytes;
    (bytes ? extractPageTexts(bytes) : Promise.reject(new Error("no bytes"))).then(
      (texts) => live && setPageTexts(texts),
      () => live && setPageTexts([pdf.metadata.title]),
    );
    return () => {
      live = false;
    };
  }, [searchOpen, pageTexts, handle.bytes, pdf.metadata.title]);

  const hits = useMemo(() => searchPageTexts(pageTexts ?? [], searchQuery), [pageTexts, searchQuery]);
  const goHit = (i: number) => {
    if (hits.length === 0) return;
    const k = ((i % hits.length) + hits.length) % hits.length;
    setSearchHit(k);
    setPage(hits[k].page);
  };

  const annotations = pdf.annotations;
  const setAnnotations = useCallback(
    (list: PdfAnnotation[]) => onChange({ ...latest(), annotations: list }),
    [onChange],
  );
  const author = pdf.metadata.author.trim() === "" ? "Velmora" : pdf.metadata.author;
  const pageIndex = page - 1;
  const annPages = useMemo(() => annotatedPages(annotations, total), [annotations, total]);

  const addAnnotation = (a: PdfAnnotation) => setAnnotations([...latest().annotations, a]);
  const addQuick = (role: QuickRole) => addAnnotation(quickAnnotation(role, pageIndex, highlightColor, new Date()));
  const addStamp = (label: string, color: string) => addAnnotation(textStamp(label, color, pageIndex, new Date()));
  const undoAnnotation = () => {
    const list = latest().annotations;
    for (let i = list.length - 1; i >= 0; i--) {
      if (list[i].kind !== "signature") return setAnnotations(list.filter((_, k) => k !== i));
    }
  };
  const canUndoAnn = annotations.some((a) => a.kind !== "signature");
  const pageInk = annotations.filter((a) => a.kind === "ink" && a.pageIndex === pageIndex);

  const zoomBy = (next: number) => setZoom(next);
  const rotate = (delta: number) => setRotation((r) => rotateBy(r, delta));
  const step = twoPage ? 2 : 1;

  // Window keys; ignored while typing in a field except the search toggle.
  const keyState = useRef({ page, total, step, annPages, addQuick, toggleStar: () => undefined as void });
  keyState.current = {
    page,
    total,
    step,
    annPages,
    addQuick,
    toggleStar: () =>
      setStarred((s) => {
        const n = new Set(s);
        if (n.has(page)) n.delete(page);
        else n.add(page);
        return n;
      }),
  };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const k = keyState.current;
      if ((e.metaKey || e.ctrlKey) && e.key.toLowerCase() === "f" && !e.altKey) {
        e.preventDefault();
        setSearchOpen((o) => !o);
        return;
      }
      const target = e.target as HTMLElement | null;
      if (target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT" || target.isContentEditable)) return;
      if (e.metaKey || e.ctrlKey || e.altKey) return;
      const key = e.key;
      const lower = key.toLowerCase();
      let handled = true;
      if (key === "ArrowRight" || key === "PageDown") setPageRaw(clampPage(k.page + k.step, k.total));
      else if (key === "ArrowLeft" || key === "PageUp") setPageRaw(clampPage(k.page - k.step, k.total));
      else if (key === "Home") setPageRaw(1);
      else if (key === "End") setPageRaw(k.total);
      else if (key === "+" || key === "=") setZoom((z) => zoomIn(z));
      else if (key === "-") setZoom((z) => zoomOut(z));
      else if (key === "0") setZoom(1);
      else if (lower === "f") setZoom(1.25);
      else if (lower === "h") k.addQuick("highlight");
      else if (lower === "m") k.addQuick("stickyNote");
      else if (lower === "t") k.addQuick("textBox");
      else if (lower === "r") setRotation((r) => rotateBy(r, e.shiftKey ? 270 : 90));
      else if (lower === "w") {
        setTwoPage((v) => !v);
        setContinuous(false);
      } else if (lower === "i") setInkMode((v) => !v);
      else if (lower === "s") k.toggleStar();
      else if (lower === "n") {
        setNightRead((v) => !v);
        setSepiaRead(false);
      } else if (lower === "e") {
        setSepiaRead((v) => !v);
        setNightRead(false);
      } else if (lower === "g") setGrid((v) => !v);
      else if (key === "]" || key === "[") {
        const next = stepAnnotatedPage(k.annPages, k.page, key === "]");
        if (next !== null) setPageRaw(next);
      } else if (key === "?") setShortcutsOpen((v) => !v);
      else if (key === "Escape") {
        setShortcutsOpen(false);
        handled = false;
      } else handled = false;
      if (handled) e.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const docRef = useRef(handle.doc);
  docRef.current = handle.doc;
  // A file that cannot be drawn is named once per stored file, not at every page or zoom.
  const toldFailure = useRef<string | null>(null);
  const tellFailure = useCallback(
    (message: string) => {
      if (toldFailure.current === pdfRef.current.pdfBase64) return;
      toldFailure.current = pdfRef.current.pdfBase64;
      toast("error", message);
    },
    [],
  );
  useEffect(() => {
    if (handle.error !== null) tellFailure(t("pdf.fileNotDrawn", { reason: handle.error }));
  }, [handle.error, tellFailure, t]);
  const pageRef = useRef(page);
  pageRef.current = page;
  const onRendered = useCallback(
    (r: RenderedPage | null, error: string | null) => {
      setRendered(r);
      setPaintedDoc(docRef.current);
      if (error !== null && docRef.current !== null) tellFailure(t("pdf.pageNotDrawn", { page: pageRef.current, reason: error }));
    },
    [tellFailure, t],
  );
  const save = () => void appStore.getState().saveActive(false, "pdf");
  const zoomPct = Math.round(zoom * 100);
  const presetValue = ZOOM_PRESETS.includes(zoomPct as (typeof ZOOM_PRESETS)[number]) ? String(zoomPct) : "other";
  const pageAnnCount = annotations.filter((a) => a.pageIndex === pageIndex).length;
  const links = rendered?.links ?? [];

  const applyFormFields = () => {
    const now = new Date();
    const made: PdfAnnotation[] = [];
    for (const f of rendered?.fields ?? []) {
      const v = formValues[f.id];
      const text = f.kind === "checkbox" ? (v === true ? "STAMP:✓" : "") : typeof v === "string" ? v.trim() : "";
      if (text === "") continue;
      made.push({
        id: `form-${now.getTime()}-${made.length}`,
        pageIndex,
        kind: "stamp",
        xNorm: f.xNorm,
        yNorm: f.yNorm,
        widthNorm: f.wNorm,
        heightNorm: f.hNorm,
        color: "#0f172a",
        text,
        imageDataUrl: null,
        points: null,
        author,
        createdAt: now.toISOString(),
      });
    }
    if (made.length === 0) return;
    setAnnotations([...pdfRef.current.annotations, ...made]);
    toast("success", t("pdf.appliedFormToast", { count: made.length }));
  };

  // The page texts, loaded once and kept; a file whose text cannot be read gives its title.
  const loadPageTexts = async (): Promise<string[]> => {
    if (pageTexts !== null) return pageTexts;
    let texts: string[];
    try {
      texts = handle.bytes ? await extractPageTexts(handle.bytes) : [pdf.metadata.title];
    } catch {
      texts = [pdf.metadata.title];
    }
    setPageTexts(texts);
    return texts;
  };
  const copyToClipboard = (text: string, done: string) =>
    navigator.clipboard.writeText(text).then(
      () => toast("success", done),
      () => toast("info", t("pdf.emptyPageText")),
    );
  // The ribbon's copy reads the page from the file when its text is not loaded yet.
  const copyPageText = async () => {
    let text = pageTexts?.[pageIndex] ?? "";
    if (text.trim() === "") {
      try {
        text = (await loadPageTexts())[pageIndex] ?? "";
      } catch {
        text = "";
      }
    }
    if (text.trim() === "") toast("info", t("pdf.emptyPageText"));
    else await copyToClipboard(text, t("pdf.copiedPageText", { page }));
  };
  const copyLoadedPageText = () => {
    const text = (pageTexts?.[pageIndex] ?? rendered?.text ?? "").trim();
    if (text === "") toast("info", t("pdf.emptyPageText"));
    else void copyToClipboard(text, t("pdf.copiedPageText", { page }));
  };
  const copyAllTexts = () => {
    const all = allTextsForClipboard(pageTexts ?? []);
    if (all.parts === 0) toast("info", t("pdf.emptyPageText"));
    else void copyToClipboard(all.text, t("pdf.copiedAllText", { count: all.parts }));
  };
  // What leaves the view as text must not carry what a redaction box covers.
  const exportableTexts = async (): Promise<string[]> => {
    const boxes = pdfRef.current.annotations.filter(isRedaction);
    if (boxes.length === 0) return loadPageTexts();
    try {
      return handle.bytes ? await extractPageTexts(handle.bytes, boxes) : [pdf.metadata.title];
    } catch {
      return [pdf.metadata.title];
    }
  };
  const toWriter = async () => {
    const texts = await exportableTexts();
    const doc = convertToWriter(pdf.metadata.title, texts, lang === "tr", new Date());
    appStore.getState().openDocumentTab(doc.metadata.title, { kind: "writer", payload: doc });
    toast("success", t("pdf.convertedToWriter", { pages: texts.length }));
  };
  const exportTxt = async () => {
    const texts = await exportableTexts();
    downloadText(textFileName(pdf.metadata.title), pageTextsFile(texts, t("pdf.pages")), "text/plain;charset=utf-8");
    toast("success", t("pdf.exportedTxt", { pages: texts.length }));
  };

  const seal = async (request: PdfSignRequest) => {
    setSealing(true);
    try {
      const start = pdfRef.current;
      let state = start;
      // Boxes over text are burnt first: a seal must cover the file as it will be kept.
      if (hasRedactions(start)) state = await burnRedactions(start, getBackend());
      const out = await getBackend().signPdf(state.pdfBase64, request);
      // Edits made meanwhile stay; when they no longer fit the sealed file nothing is applied.
      const base = mergeBurn(start, state, latest());
      if (base === null) {
        toast("error", t("pdf.changedMeanwhile"));
        return;
      }
      if (start.signatures.length > 0 && base.signatures.length === 0) toast("info", t("pdf.redactionsBurnedSealsDropped"));
      onChange({
        ...base,
        pdfBase64: out.pdfBase64,
        signatures: [...base.signatures, out.signature],
        annotations: [...base.annotations, sealAnnotation(out.signature, request)],
      });
      setSignOpen(false);
      toast("success", t("pdf.signedSuccess"));
    } catch (failure) {
      toast("error", failureMessage(failure));
    } finally {
      setSealing(false);
    }
  };
  const reverify = async () => {
    try {
      const asked = pdfRef.current;
      const records = await getBackend().verifyPdf(asked.pdfBase64);
      const now = latest();
      // Records of another file would be wrong for this one.
      if (now.pdfBase64 !== asked.pdfBase64) return;
      onChange({ ...now, signatures: records });
      toast("info", `${t("pdf.signatures")}: ${records.length}`);
    } catch (failure) {
      toast("error", failureMessage(failure));
    }
  };
  const badge = sealBadge(pdf.signatures);
  const openReview = () => {
    const doc = reviewSummary(pdfRef.current, new Date());
    appStore.getState().openDocumentTab(doc.metadata.title, { kind: "writer", payload: doc });
    toast("success", t("pdf.reviewReportCreated"));
  };
  const exportCertificate = async () => {
    const document = { kind: "writer" as const, payload: auditCertificate(pdfRef.current, new Date()) };
    const name = certificateFileName(pdfRef.current.metadata.title);
    const backend = getBackend();
    try {
      if (backend.isNative) {
        const path = await backend.saveFileDialog(name, [{ name: "PDF", extensions: ["pdf"] }]);
        if (path === null) return;
        await backend.saveDocument(path, "pdf", document);
        toast("success", `${t("pdf.exportCertificate")}: ${path}`);
      } else {
        const bytes = decodeBase64(await backend.exportPdfBytes(document));
        downloadBlob(name, new Blob([bytes.slice().buffer], { type: "application/pdf" }));
        toast("success", `${t("pdf.exportCertificate")}: ${name}`);
      }
    } catch (failure) {
      toast("error", failureMessage(failure));
    }
  };

  // The current page as shown, its annotations painted in, as a PNG download.
  const pageCanvas = useRef<HTMLCanvasElement | null>(null);
  const downloadPagePng = async () => {
    const shown = pageCanvas.current;
    if (continuous || shown === null) return;
    try {
      const baked = await bakeTurned(shown, rotation, latest().annotations.filter((a) => a.pageIndex === pageIndex));
      const blob = await new Promise<Blob | null>((done) => baked.toBlob(done, "image/png"));
      if (blob === null) throw new Error("PNG unavailable");
      downloadBlob(pagePngName(pdf.metadata.title, page), blob);
      toast("success", t("pdf.exportedPng", { page }));
    } catch (failure) {
      toast("error", failureMessage(failure));
    }
  };
  const [flattening, setFlattening] = useState(false);
  const flatten = async () => {
    if (flattening) return;
    setFlattening(true);
    const state = latest();
    try {
      const out = await flattenPdf(state, rotation, getBackend());
      const made = rebuiltDocument(state, t("pdf.flattenedTag"), out.pdfBase64, out.pageCount);
      appStore.getState().openDocumentTab(made.title, { kind: "pdf", payload: made.state });
      toast("success", t("pdf.flattenPdfDone", { count: out.pageCount }));
    } catch (failure) {
      toast("error", failureMessage(failure));
    } finally {
      setFlattening(false);
    }
  };

  const ribbon = (
    <RibbonTabs
      tabs={[{ id: "studio", label: t("ribbon.pdfTab") }]}
      active="studio"
      onChange={() => undefined}
      ariaLabel="Paglio Viewer Toolbar"
      rightSlot={
        <>
          <button type="button" className="vm-btn ghost" data-testid="pdf-to-writer-btn" title={t("pdf.convertToWriterHint")} onClick={() => void toWriter()}>
            <FileText size={14} /> {t("pdf.convertToWriter")}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-export-png-btn" title={t("pdf.exportPngHint")} disabled={continuous} onClick={() => void downloadPagePng()}>
            <ImageDown size={14} /> PNG
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-review-report-btn" onClick={openReview}>
            <ClipboardList size={14} /> {t("pdf.exportReviewReport")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="pdf-save-btn" onClick={save}>
            <Save size={14} /> {t("pdf.savePdf")}
          </button>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-open-paglio-btn" title={t("pdf.openPaglio")} aria-label={t("pdf.openPaglio")} onClick={() => void appStore.getState().openCompanion("Paglio")}>
            <ExternalLink size={14} />
          </button>
        </>
      }
    >
      <RibbonGroup label={t("ribbon.navigation")}>
        <RibbonStack>
          <RibbonRow>
            <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-prev-btn" title={t("pdf.prevPage")} disabled={page <= 1} onClick={() => setPage(page - step)}>
              <ChevronLeft size={14} />
            </button>
            <input
              className="vm-input vm-pdf-page-input"
              data-testid="pdf-page-jump-input"
              aria-label={t("pdf.jumpToPage")}
              value={pageField}
              onChange={(e) => setTypedPage(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") commitPageField();
              }}
              onBlur={commitPageField}
            />
            <span data-testid="pdf-page-total">/ {total}</span>
            <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-next-btn" title={t("pdf.nextPage")} disabled={page >= total} onClick={() => setPage(page + step)}>
              <ChevronRight size={14} />
            </button>
          </RibbonRow>
          <RibbonRow>
            <button type="button" className={`vm-btn ghost${searchOpen ? " active" : ""}`} data-testid="pdf-search-toggle" title={keyLabel("⌘F")} onClick={() => setSearchOpen((o) => !o)}>
              <Search size={14} /> {t("pdf.searchPdf")}
            </button>
            <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-copy-text-btn" title={t("pdf.copyPageText")} aria-label={t("pdf.copyPageText")} onClick={() => void copyPageText()}>
              <Copy size={14} />
            </button>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.views")}>
        <RibbonRow>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-zoom-out-btn" title={t("pdf.zoomOut")} onClick={() => zoomBy(zoomOut(zoom))}>
            <Minus size={14} />
          </button>
          <span data-testid="pdf-zoom-label">{zoomPct}%</span>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-zoom-in-btn" title={t("pdf.zoomIn")} onClick={() => zoomBy(zoomIn(zoom))}>
            <Plus size={14} />
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-fit-btn" onClick={() => setZoom(1.15)}>
            {t("pdf.fitWidth")}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-rotate-btn" title={`${t("pdf.rotate")} (${rotation}°)`} onClick={() => rotate(90)}>
            <RotateCw size={14} />
          </button>
        </RibbonRow>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.annotate")}>
        <RibbonStack>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="pdf-highlight-btn" onClick={() => addQuick("highlight")}>
              <Highlighter size={14} /> {t("pdf.addHighlight")}
            </button>
            {HIGHLIGHT_COLORS.map((c, i) => (
              <button key={c} type="button" className={`vm-pdf-swatch${c === highlightColor ? " active" : ""}`} data-testid={`pdf-highlight-color-${i}`} style={{ background: c }} aria-label={c} onClick={() => setHighlightColor(c)} />
            ))}
            <button type="button" className="vm-btn ghost" data-testid="pdf-add-note-btn" onClick={() => addQuick("stickyNote")}>
              <StickyNote size={14} /> {t("pdf.addNote")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="pdf-add-text-btn" onClick={() => addQuick("textBox")}>
              <Type size={14} /> {t("pdf.addText")}
            </button>
          </RibbonRow>
          <RibbonRow>
            <button type="button" className={`vm-btn ghost${inkMode ? " active" : ""}`} data-testid="pdf-ink-toggle" onClick={() => setInkMode((v) => !v)}>
              <PenLine size={14} /> {t("pdf.inkMode")}
            </button>
            {inkMode &&
              INK_COLORS.map((c, i) => (
                <button key={c} type="button" className={`vm-pdf-swatch${c === inkColor ? " active" : ""}`} data-testid={`pdf-ink-color-${i}`} style={{ background: c }} aria-label={c} onClick={() => setInkColor(c)} />
              ))}
            {pageInk.length > 0 && (
              <button type="button" className="vm-btn ghost" data-testid="pdf-clear-ink-btn" onClick={() => setAnnotations(latest().annotations.filter((a) => !(a.kind === "ink" && a.pageIndex === pageIndex)))}>
                {t("pdf.clearPageInk")}
              </button>
            )}
            <button type="button" className="vm-btn ghost" data-testid="pdf-redact-btn" title={t("pdf.redactHint")} onClick={() => addQuick("redaction")}>
              <Square size={14} /> {t("pdf.redact")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="pdf-undo-ann-btn" disabled={!canUndoAnn} onClick={undoAnnotation}>
              <Undo2 size={14} /> {t("pdf.undoAnnotation")}
            </button>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.stamps")}>
        <RibbonRow>
          <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampApproved")} testId="pdf-stamp-approved" onClick={() => addStamp(t("pdf.stampApproved"), "#059669")} />
          <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampConfidential")} testId="pdf-stamp-confidential" onClick={() => addStamp(t("pdf.stampConfidential"), "#dc2626")} />
          <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampDraft")} testId="pdf-stamp-draft" onClick={() => addStamp(t("pdf.stampDraft"), "#d97706")} />
          <RibbonButton icon={<LayoutGrid size={16} />} label={t("pdf.organizeBtn")} testId="pdf-organize-btn" onClick={() => setOrganizerOpen(true)} />
        </RibbonRow>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.signSeal")}>
        <RibbonRow>
          <RibbonButton icon={<ShieldCheck size={16} />} label={t("pdf.signPdf")} primary testId="pdf-sign-open-btn" onClick={() => setSignOpen(true)} />
          <RibbonStack>
            <button type="button" className="vm-btn ghost" data-testid="pdf-verify-btn" onClick={() => void reverify()}>
              <RefreshCw size={14} /> {t("pdf.verifyNow")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="pdf-export-cert-btn" onClick={() => void exportCertificate()}>
              <Award size={14} /> {t("pdf.exportCertificate")}
            </button>
          </RibbonStack>
        </RibbonRow>
      </RibbonGroup>
    </RibbonTabs>
  );

  const viewer = continuous ? (
    <ContinuousPages doc={handle.doc} total={total} page={page} zoom={zoom} rotation={rotation} onPick={setPage} />
  ) : (
    <div className="vm-pdf-spread">
      <PdfPageView
        doc={handle.doc}
        openError={handle.error}
        page={page}
        total={total}
        zoom={zoom}
        rotation={rotation}
        title={pdf.metadata.title}
        details
        hideInteractive={inkMode}
        formValues={formValues}
        onFormValue={(id, v) => setFormValues((m) => ({ ...m, [id]: v }))}
        onRendered={onRendered}
        testId="pdf-page"
        canvasRef={pageCanvas}
      >
        {grid && <div className="vm-pdf-grid" data-testid="pdf-alignment-grid" />}
        {loupe && <Loupe onClose={() => setLoupe(false)} />}
        {measuring && rendered && (
          <MeasureOverlay widthPt={rendered.width / zoom} heightPt={rendered.height / zoom} unit={measureUnit} onUnit={setMeasureUnit} onClose={() => setMeasuring(false)} />
        )}
        {!hideAnns && (
          <AnnotationOverlay
            annotations={annotations}
            pageIndex={pageIndex}
            rotation={rotation}
            inkMode={inkMode}
            inkColor={inkColor}
            onMove={(id, patch) => setAnnotations(latest().annotations.map((a) => (a.id === id ? { ...a, ...patch } : a)))}
            onInk={(points) => {
              const a = inkStroke(points, inkColor, pageIndex, new Date());
              if (a) addAnnotation(a);
            }}
          />
        )}
      </PdfPageView>
      {twoPage && page + 1 <= total && (
        <PdfPageView
          doc={handle.doc}
          openError={handle.error}
          page={page + 1}
          total={total}
          zoom={zoom}
          rotation={rotation}
          title={pdf.metadata.title}
          details={false}
          hideInteractive
          formValues={formValues}
          onFormValue={() => undefined}
          onRendered={() => undefined}
          onClick={() => setPage(page + 1)}
          testId="pdf-page-right"
        />
      )}
    </div>
  );

  return (
    <section className="vm-editor-host vm-pdf-editor" data-testid="pdf-editor" data-kind="pdf">
      {ribbon}
      {searchOpen && (
        <div className="vm-pdf-searchbar" data-testid="pdf-search-bar">
          <input
            autoFocus
            className="vm-input"
            data-testid="pdf-search-input"
            placeholder={t("pdf.searchPlaceholder")}
            value={searchQuery}
            onChange={(e) => {
              setSearchQuery(e.target.value);
              setSearchHit(0);
              const first = searchPageTexts(pageTexts ?? [], e.target.value)[0];
              if (first) setPage(first.page);
            }}
            onKeyDown={(e) => {
              if (e.key === "Enter") goHit(searchHit + (e.shiftKey ? -1 : 1));
              else if (e.key === "Escape") setSearchOpen(false);
            }}
          />
          <span data-testid="pdf-search-status">
            {searchQuery.trim() === "" ? "" : hits.length === 0 ? t("pdf.searchNoMatches") : `${searchHit + 1}/${hits.length} · ${t("pdf.searchMatches", { count: hits.length })}`}
          </span>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-search-prev" disabled={hits.length === 0} onClick={() => goHit(searchHit - 1)}>
            <ChevronLeft size={14} />
          </button>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-search-next" disabled={hits.length === 0} onClick={() => goHit(searchHit + 1)}>
            <ChevronRight size={14} />
          </button>
          <div className="vm-pdf-search-hits">
            {hits.slice(0, 6).map((h, i) => (
              <button key={h.page} type="button" className="vm-btn ghost" data-testid="pdf-search-hit" onClick={() => goHit(i)}>
                <b>P{h.page}:</b> {h.snippet}
              </button>
            ))}
          </div>
        </div>
      )}
      <div className="vm-pdf-progress" data-testid="pdf-progress-bar" style={{ width: `${Math.round((page / total) * 100)}%` }} />
      <div className="vm-pdf-shell">
        {sidebarOpen && (
          <PdfSidebar
            pdf={pdf}
            total={total}
            page={page}
            onPage={setPage}
            thumbnails={thumbnails}
            outline={outline}
            starred={starred}
            setStarred={setStarred}
            twoPage={twoPage}
            continuous={continuous}
            onTwoPage={() => {
              setTwoPage((v) => !v);
              setContinuous(false);
            }}
            onContinuous={() => {
              setContinuous((v) => !v);
              setTwoPage(false);
            }}
            onRotateCcw={() => rotate(270)}
            hideAnns={hideAnns}
            onHideAnns={() => setHideAnns((v) => !v)}
            onAnnotations={setAnnotations}
            onAdd={addAnnotation}
            onOpenDialog={setDialog}
            addFormMark={(mark) => addAnnotation(formMark(mark, pageIndex, author, new Date()))}
            addStamp={addStamp}
            lang={lang}
            view={{
              onCrop: () => setCropOpen(true),
              onTxt: () => void exportTxt(),
              onFlatten: () => void flatten(),
              flattening,
              onInfo: () => setInfoOpen(true),
              onCompare: () => setCompareOpen(true),
              night: nightRead,
              onNight: () => {
                setNightRead((v) => !v);
                setSepiaRead(false);
              },
              sepia: sepiaRead,
              onSepia: () => {
                setSepiaRead((v) => !v);
                setNightRead(false);
              },
              grid,
              onGrid: () => setGrid((v) => !v),
              measuring,
              onMeasure: () => {
                setMeasuring((v) => !v);
                setLoupe(false);
                setInkMode(false);
                setContinuous(false);
              },
              loupe,
              onLoupe: () => {
                setLoupe((v) => !v);
                setMeasuring(false);
                setInkMode(false);
                setContinuous(false);
              },
            }}
          />
        )}
        <div className="vm-pdf-viewport" data-testid="pdf-viewport" data-night-read={String(nightRead)} data-sepia-read={String(sepiaRead)}>
          {viewer}
        </div>
      </div>
      <div className="vm-editor-status" data-testid="pdf-status-bar">
        <div className="vm-editor-status-group">
          <button type="button" className="vm-btn ghost" data-testid="pdf-sidebar-toggle" title={t("pdf.toggleSidebar")} onClick={() => setSidebarOpen((v) => !v)}>
            ☰
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-first-page-btn" title={t("pdf.firstPage")} onClick={() => setPage(1)}>
            |◀
          </button>
          <span data-testid="pdf-status-pages">
            {t("pdf.pages")}: {page} / {total}
          </span>
          <button type="button" className="vm-btn ghost" data-testid="pdf-last-page-btn" title={t("pdf.lastPage")} onClick={() => setPage(total)}>
            ▶|
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-copy-page-text-btn" title={t("pdf.copyPageText")} onClick={copyLoadedPageText}>
            P{page}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-copy-all-text-btn" title={t("pdf.copyAllTextHint")} onClick={copyAllTexts}>
            {t("pdf.copyAllText")}
          </button>
          <span data-testid="pdf-status-annotations">
            {t("pdf.annotations")}: {annotations.length}
          </span>
          {pageAnnCount > 0 && (
            <span className="vm-badge" title={t("pdf.pageAnnCountHint")} data-testid="pdf-page-ann-badge">
              P{page}: {pageAnnCount}•
            </span>
          )}
          {annPages.length > 0 && (
            <button type="button" className="vm-btn ghost" data-testid="pdf-next-ann-page-btn" title={t("pdf.nextAnnPageHint")} onClick={() => setPage(annPages.find((p) => p > page) ?? annPages[0])}>
              {t("pdf.nextAnnPage")}
            </button>
          )}
          {rotation !== 0 && (
            <button type="button" className="vm-btn ghost" data-testid="pdf-reset-rot-btn" title={t("pdf.resetRotation")} onClick={() => setRotation(0)}>
              {rotation}° ↺
            </button>
          )}
          {links.length > 0 && (
            <span className="vm-badge" data-testid="pdf-links-badge" title={links.map((l) => l.url).join("\n")}>
              {t("pdf.pageLinksCount", { count: links.length })}
            </span>
          )}
          <button
            type="button"
            className={`vm-btn ghost${reader.speaking ? " active" : ""}`}
            data-testid="pdf-read-aloud-btn"
            onClick={() => {
              if (!reader.supported) {
                toast("info", t("writer.readAloudUnsupported"));
                return;
              }
              const text = rendered?.text || pageTexts?.[pageIndex] || pdf.metadata.title || "";
              reader.toggle(text, i18n.language.startsWith("en") ? "en" : "tr");
            }}
          >
            {reader.speaking ? t("writer.readAloudStop") : t("writer.readAloud")}
          </button>
          {(rendered?.fields.length ?? 0) > 0 && (
            <button type="button" className="vm-btn ghost" data-testid="pdf-apply-form-btn" title={t("pdf.applyFormHint")} onClick={applyFormFields}>
              {t("pdf.applyForm", { count: rendered?.fields.length ?? 0 })}
            </button>
          )}
          {badge && (
            <span className={`vm-badge ${badge.ok ? "success" : "danger"}`} data-testid="pdf-seal-status-badge">
              {`${badge.ok ? t("pdf.verifiedBadge") : t("pdf.tamperedBadge")} (${badge.count})`}
            </span>
          )}
        </div>
        <div className="vm-editor-status-group">
          <button type="button" className="vm-btn ghost" data-testid="pdf-shortcuts-btn" title={t("pdf.shortcutsHint")} onClick={() => setShortcutsOpen((v) => !v)}>
            ?
          </button>
          <div className="vm-zoom-controls">
            <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-status-zoom-out" title={t("pdf.zoomOut")} onClick={() => setZoom(zoomOut(zoom, 0.5))}>
              <Minus size={12} />
            </button>
            <input type="range" min={50} max={240} step={5} value={zoomPct} data-testid="pdf-zoom-slider" aria-label={t("pdf.zoomPreset")} onChange={(e) => setZoom(Number(e.target.value) / 100)} />
            <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-status-zoom-in" title={t("pdf.zoomIn")} onClick={() => setZoom(zoomIn(zoom))}>
              <Plus size={12} />
            </button>
            <select className="vm-select" data-testid="pdf-zoom-preset" aria-label={t("pdf.zoomPreset")} value={presetValue} onChange={(e) => e.target.value !== "other" && setZoom(Number(e.target.value) / 100)}>
              {ZOOM_PRESETS.map((z) => (
                <option key={z} value={String(z)}>
                  {z}%
                </option>
              ))}
              {presetValue === "other" && <option value="other">{zoomPct}%</option>}
            </select>
            <button type="button" className={`vm-btn ghost${Math.abs(zoom - 1) <= 0.02 ? " active" : ""}`} data-testid="pdf-zoom-100-btn" title={t("pdf.zoomReset100")} onClick={() => setZoom(1)}>
              100%
            </button>
            <button type="button" className="vm-btn ghost" data-testid="pdf-fit-page-btn" title={t("pdf.fitPageHint")} onClick={() => setZoom(0.75)}>
              {t("pdf.fitPage")}
            </button>
            <button type="button" className={`vm-btn ghost${Math.abs(zoom - 1.25) <= 0.02 ? " active" : ""}`} data-testid="pdf-fit-width-btn" title={t("pdf.fitWidthHint")} onClick={() => setZoom(1.25)}>
              {t("pdf.fitWidthBtn")}
            </button>
          </div>
        </div>
      </div>
      {shortcutsOpen && (
        <div className="vm-pdf-shortcuts" data-testid="pdf-shortcuts-hud" role="dialog" aria-label={t("pdf.shortcutsTitle")}>
          <h3>{t("pdf.shortcutsTitle")}</h3>
          <dl>
            {(
              [
                ["← / →", "pdf.scNav"],
                ["R / ⇧R", "pdf.scRotate"],
                ["H / M / T", "pdf.scAnnotate"],
                ["I", "pdf.inkMode"],
                ["N / E", "pdf.scReadModes"],
                ["W / G / S", "pdf.scViewModes"],
                ["F / 0 / ±", "pdf.scZoom"],
                ["[ / ]", "pdf.nextAnnPage"],
                ["?", "pdf.shortcutsTitle"],
              ] as const
            ).map(([keys, label]) => (
              <div key={label}>
                <dt>{keyLabel(keys)}</dt>
                <dd>{t(label)}</dd>
              </div>
            ))}
          </dl>
        </div>
      )}
      {dialog === "sigPad" && (
        <SignaturePad
          onClose={() => setDialog(null)}
          onPlace={(url) => {
            const now = new Date();
            addAnnotation({ ...imageStamp(url, pageIndex, now), id: `sigpad-${now.getTime()}`, color: "#0f172a", xNorm: 0.56, yNorm: 0.74, widthNorm: 0.28, heightNorm: 0.1, author });
            toast("success", t("pdf.sigPadPlaced"));
            setDialog(null);
          }}
        />
      )}
      {infoOpen && (
        <PdfInfoDialog pdf={pdf} total={total} bookmarks={outline.length} onMetadata={(metadata) => onChange({ ...latest(), metadata })} onClose={() => setInfoOpen(false)} />
      )}
      {cropOpen && <CropDialog pdf={pdf} rotation={rotation} onClose={() => setCropOpen(false)} />}
      {signOpen && <SignDialog pageIndex={pageIndex} busy={sealing} onSeal={(r) => void seal(r)} onClose={() => setSignOpen(false)} />}
      {compareOpen && <ComparePdfDialog title={pdf.metadata.title} pdfBase64={pdf.pdfBase64} pageTexts={pageTexts} onClose={() => setCompareOpen(false)} />}
      {organizerOpen && (
        <PageOrganizer
          pdf={pdf}
          total={total}
          thumbnails={thumbnails}
          onClose={() => setOrganizerOpen(false)}
          onApply={(next) => {
            onChange(next);
            setPageRaw(1);
          }}
        />
      )}
      <PdfDialogs
        open={dialog}
        onClose={() => setDialog(null)}
        pdf={pdf}
        bytes={handle.bytes}
        total={total}
        author={author}
        onAnnotations={setAnnotations}
      />
    </section>
  );
}
