// The sidebar: page-wide tools, starred pages, thumbnails or bookmarks, and the annotation list.
import { SealPanel } from "./SealPanel";
import { memo, useRef, useState, type Dispatch, type SetStateAction } from "react";
import { useTranslation } from "react-i18next";
import type { PdfAnnotation, PdfDocumentState } from "../model";
import { appStore } from "../store";
import { bookmarkLines, type OutlineEntry } from "./outline";
import { annotationClass, checklistLines, duplicateOf, imageStamp, shownText } from "./annotations";
import { hasPrefix, pageNumberStamps, watermarkStamps, withoutPrefix } from "./page_stamps";
import { exchangeFileName, MAX_EXCHANGE_BYTES, readAnnotationExchangeFile, writeAnnotationExchangeFile } from "./exchange";
import type { DialogId } from "./PdfDialogs";

interface Props {
  pdf: PdfDocumentState;
  total: number;
  page: number;
  onPage: (n: number) => void;
  thumbnails: Map<number, string>;
  outline: OutlineEntry[];
  starred: Set<number>;
  setStarred: Dispatch<SetStateAction<Set<number>>>;
  twoPage: boolean;
  continuous: boolean;
  onTwoPage: () => void;
  onContinuous: () => void;
  onRotateCcw: () => void;
  hideAnns: boolean;
  onHideAnns: () => void;
  onAnnotations: (list: PdfAnnotation[]) => void;
  onAdd: (a: PdfAnnotation) => void;
  onOpenDialog: (d: DialogId) => void;
  addFormMark: (mark: "✓" | "✗") => void;
  addStamp: (label: string, color: string) => void;
  lang: "tr" | "en";
  view: ViewTools;
}

/** The view's own tools that sit in the sidebar's tool row. */
export interface ViewTools {
  onCrop: () => void;
  onTxt: () => void;
  onFlatten: () => void;
  flattening: boolean;
  onInfo: () => void;
  onCompare: () => void;
  night: boolean;
  onNight: () => void;
  sepia: boolean;
  onSepia: () => void;
  grid: boolean;
  onGrid: () => void;
  measuring: boolean;
  onMeasure: () => void;
  loupe: boolean;
  onLoupe: () => void;
}

type Filter = "all" | "highlight" | "note" | "stamp" | "redact";
const SWATCHES = ["#fef3c7", "#bbf7d0", "#bae6fd", "#fbcfe8", "#0e6785"];
const HIGHLIGHT_FORM: Record<string, string> = {
  "#fef3c7": "rgba(254, 240, 138, 0.55)",
  "#bbf7d0": "rgba(187, 247, 208, 0.55)",
  "#bae6fd": "rgba(186, 230, 253, 0.55)",
  "#fbcfe8": "rgba(251, 207, 232, 0.55)",
  "#0e6785": "rgba(14, 103, 133, 0.35)",
};

function matchesFilter(a: PdfAnnotation, f: Filter): boolean {
  const cls = annotationClass(a);
  switch (f) {
    case "all":
      return true;
    case "highlight":
      return cls === "highlight";
    case "note":
      return a.kind === "stickyNote";
    case "stamp":
      return a.kind === "stamp" || a.kind === "ink" || a.kind === "signature";
    case "redact":
      return cls === "redaction";
  }
}

const toast = (tone: "success" | "info" | "error", message: string) => appStore.getState().pushToast(tone, message);

function download(text: string, name: string) {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json;charset=utf-8" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Memoised: a page change re-renders the sidebar, and a long file has hundreds of thumbnails.
const Thumb = memo(function Thumb({ n, active, image, starred, count, onPage }: { n: number; active: boolean; image: string | undefined; starred: boolean; count: number | undefined; onPage: (n: number) => void }) {
  return (
    <button type="button" className={`vm-pdf-thumb${active ? " active" : ""}`} data-testid={`pdf-thumb-page-${n}`} onClick={() => onPage(n)}>
      {image ? <img src={image} alt="" /> : <span className="vm-pdf-thumb-blank">P{n}</span>}
      <span>P{n}</span>
      {starred && <span data-testid={`pdf-thumb-star-${n}`}>★</span>}
      {count !== undefined && <span>{count}•</span>}
    </button>
  );
});

export function PdfSidebar(p: Props) {
  const { t } = useTranslation();
  const v = p.view;
  const [tab, setTab] = useState<"pages" | "outline">("pages");
  const [columns, setColumns] = useState(2);
  const [starredOnly, setStarredOnly] = useState(false);
  const [annotatedOnly, setAnnotatedOnly] = useState(false);
  const [outlineFilter, setOutlineFilter] = useState("");
  const [filter, setFilter] = useState<Filter>("all");
  const [annQuery, setAnnQuery] = useState("");
  const [customStamp, setCustomStamp] = useState("");
  const imageInput = useRef<HTMLInputElement>(null);
  const jsonInput = useRef<HTMLInputElement>(null);
  const list = p.pdf.annotations;
  const pageIndex = p.page - 1;
  const counts = new Map<number, number>();
  for (const a of list) counts.set(a.pageIndex + 1, (counts.get(a.pageIndex + 1) ?? 0) + 1);

  let pages = Array.from({ length: p.total }, (_, i) => i + 1);
  if (starredOnly && p.starred.size > 0) pages = pages.filter((n) => p.starred.has(n));
  if (annotatedOnly && list.length > 0) pages = pages.filter((n) => counts.has(n));

  const q = annQuery.trim().toLowerCase();
  const shown = list.filter((a) => matchesFilter(a, filter) && (q === "" || `${a.text ?? ""} ${a.kind} ${a.author} p${a.pageIndex + 1}`.toLowerCase().includes(q)));
  const exportable = list.filter((a) => a.kind !== "signature");
  const nonSeal = list.filter((a) => a.kind !== "signature");

  const now = () => new Date();
  const update = (id: string, patch: Partial<PdfAnnotation>) => p.onAnnotations(list.map((a) => (a.id === id ? { ...a, ...patch } : a)));

  const applyWatermark = (label: string) => {
    const rest = withoutPrefix(list, "STAMP_WM:");
    if (label === "") {
      p.onAnnotations(rest);
      toast("info", t("pdf.watermarkCleared"));
      return;
    }
    p.onAnnotations([...rest, ...watermarkStamps(label, p.total, now())]);
    toast("success", t("pdf.watermarkApplied", { label, count: p.total }));
  };
  const togglePageNumbers = () => {
    if (hasPrefix(list, "STAMP_PNUM:")) {
      p.onAnnotations(withoutPrefix(list, "STAMP_PNUM:"));
      toast("info", t("pdf.pageNumbersCleared"));
    } else {
      p.onAnnotations([...list, ...pageNumberStamps(p.total, now())]);
      toast("success", t("pdf.pageNumbersApplied", { count: p.total }));
    }
  };
  const locale = p.lang === "tr" ? "tr-TR" : "en-US";
  const addCustom = () => {
    const label = customStamp.trim().toLocaleUpperCase(locale);
    if (label === "") return;
    p.addStamp(label, "#0e6785");
    setCustomStamp("");
  };
  const toggleStar = () =>
    p.setStarred((s) => {
      const n = new Set(s);
      if (n.has(p.page)) n.delete(p.page);
      else n.add(p.page);
      return n;
    });

  const onImage = (file: File | undefined) => {
    if (!file || !/^image\/(png|jpeg|webp)$/.test(file.type)) return;
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result !== "string") return;
      p.onAdd(imageStamp(reader.result, pageIndex, now()));
      toast("success", t("pdf.imageStampAdded"));
    };
    reader.readAsDataURL(file);
  };
  const onJson = (file: File | undefined) => {
    if (!file) return;
    if (file.size > MAX_EXCHANGE_BYTES) {
      toast("error", t("pdf.invalidAnnJson"));
      return;
    }
    file.text().then(
      (text) => {
        const read = readAnnotationExchangeFile(text, Math.max(0, p.total - 1));
        if (read === null) toast("error", t("pdf.invalidAnnJson"));
        else {
          p.onAnnotations([...list, ...read]);
          toast("success", t("pdf.importedAnnJson", { count: read.length }));
        }
      },
      () => toast("error", t("pdf.invalidAnnJson")),
    );
  };

  const active = (on: boolean) => `vm-btn ghost${on ? " active" : ""}`;
  return (
    <aside className="vm-pdf-sidebar" data-testid="pdf-sidebar">
      <div className="vm-pdf-tools">
        <select className="vm-select" data-testid="pdf-watermark-all-select" value="" onChange={(e) => e.target.value !== "" && applyWatermark(e.target.value === "\u0000" ? "" : e.target.value)}>
          <option value="">{t("pdf.watermarkAll")}…</option>
          <option value={t("pdf.stampDraft")}>{t("pdf.stampDraft")}</option>
          <option value={t("pdf.stampConfidential")}>{t("pdf.stampConfidential")}</option>
          <option value={t("pdf.stampCopy")}>{t("pdf.stampCopy")}</option>
          <option value={"\u0000"}>{t("pdf.watermarkClear")}</option>
        </select>
        <button type="button" className={active(hasPrefix(list, "STAMP_PNUM:"))} data-testid="pdf-page-numbers-btn" title={t("pdf.pageNumbersHint")} onClick={togglePageNumbers}>
          {t("pdf.pageNumbers")}
        </button>
        <button type="button" className={active(hasPrefix(list, "STAMP_BATES:"))} data-testid="pdf-bates-btn" title={t("pdf.batesTitle")} onClick={() => p.onOpenDialog("bates")}>
          Bates
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-autoredact-btn" title={t("pdf.autoRedactTitle")} onClick={() => p.onOpenDialog("autoRedact")}>
          {t("pdf.autoRedactBtn")}
        </button>
        <button type="button" className={active(hasPrefix(list, "STAMP_HF:"))} data-testid="pdf-hf-btn" title={t("pdf.hfTitle")} onClick={() => p.onOpenDialog("headerFooter")}>
          {t("pdf.hfBtn")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-crop-btn" title={t("pdf.cropTitle")} onClick={v.onCrop}>
          {t("pdf.cropBtn")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-export-txt-btn" title={t("pdf.exportTxtHint")} onClick={v.onTxt}>
          TXT
        </button>
        <button type="button" className={active(v.flattening)} data-testid="pdf-flatten-pdf-btn" title={t("pdf.flattenPdfHint")} disabled={v.flattening} onClick={v.onFlatten}>
          {t("pdf.flattenPdf")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-add-image-btn" title={t("pdf.imageStampHint")} onClick={() => imageInput.current?.click()}>
          {t("pdf.imageStamp")}
        </button>
        <input ref={imageInput} type="file" hidden accept="image/png,image/jpeg,image/webp" data-testid="pdf-add-image-input" onChange={(e) => { onImage(e.target.files?.[0]); e.target.value = ""; }} />
        <button type="button" className="vm-btn ghost" data-testid="pdf-info-btn" onClick={v.onInfo}>
          {t("pdf.infoBtn")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-compare-btn" title={t("pdf.compareTitle")} onClick={v.onCompare}>
          {t("pdf.compareBtn")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-date-stamp-btn" title={t("pdf.dateStampHint")} onClick={() => p.addStamp(new Date().toLocaleDateString(locale), "#0e6785")}>
          {t("pdf.dateStamp")}
        </button>
        <button type="button" className={active(v.night)} data-testid="pdf-night-mode-btn" title={t("pdf.nightReadHint")} onClick={v.onNight}>
          {t("pdf.nightRead")}
        </button>
        <button type="button" className={active(v.sepia)} data-testid="pdf-sepia-mode-btn" title={t("pdf.sepiaReadHint")} onClick={v.onSepia}>
          {t("pdf.sepiaRead")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-draw-sig-btn" onClick={() => p.onOpenDialog("sigPad")}>
          {t("pdf.sigPadBtn")}
        </button>
        <button type="button" className={active(p.twoPage)} data-testid="pdf-two-page-btn" title={t("pdf.twoPageHint")} onClick={p.onTwoPage}>
          {t("pdf.twoPage")}
        </button>
        <button type="button" className={active(p.continuous)} data-testid="pdf-continuous-btn" title={t("pdf.continuousModeHint")} onClick={p.onContinuous}>
          {t("pdf.continuousMode")}
        </button>
        <button type="button" className={active(v.grid)} data-testid="pdf-grid-toggle" title={t("pdf.gridOverlayHint")} onClick={v.onGrid}>
          {t("pdf.gridOverlay")}
        </button>
        <button type="button" className={active(v.measuring)} data-testid="pdf-measure-btn" title={t("pdf.measureToolHint")} onClick={v.onMeasure}>
          {t("pdf.measureTool")}
        </button>
        <button type="button" className={active(v.loupe)} data-testid="pdf-loupe-btn" title={t("pdf.loupeToolHint")} onClick={v.onLoupe}>
          {t("pdf.loupeTool")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-rotate-ccw-btn" title={t("pdf.rotateCcwHint")} onClick={p.onRotateCcw}>
          {t("pdf.rotateCcw")}
        </button>
        <button type="button" className={active(p.hideAnns)} data-testid="pdf-hide-anns-toggle" title={t("pdf.hideAnnsHint")} onClick={p.onHideAnns}>
          {p.hideAnns ? t("pdf.showAnns") : t("pdf.hideAnns")}
        </button>
        <button
          type="button"
          className="vm-btn ghost"
          data-testid="pdf-clear-page-ann-btn"
          title={t("pdf.clearPageAnnHint")}
          disabled={!list.some((a) => a.pageIndex === pageIndex && a.kind !== "signature")}
          onClick={() => {
            const keep = list.filter((a) => a.pageIndex !== pageIndex || a.kind === "signature");
            p.onAnnotations(keep);
            toast("info", t("pdf.clearedPageAnn", { count: list.length - keep.length, page: p.page }));
          }}
        >
          {t("pdf.clearPageAnn")}
        </button>
        <button type="button" className={active(p.starred.has(p.page))} data-testid="pdf-star-page-btn" title={t("pdf.starPageHint")} onClick={toggleStar}>
          ★ {p.starred.has(p.page) ? t("pdf.starredPage") : t("pdf.starPage")}
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-stamp-check-btn" title={t("pdf.checkMarkHint")} onClick={() => p.addFormMark("✓")}>
          ✓
        </button>
        <button type="button" className="vm-btn ghost" data-testid="pdf-stamp-cross-btn" title={t("pdf.crossMarkHint")} onClick={() => p.addFormMark("✗")}>
          ✗
        </button>
        <input className="vm-input" data-testid="pdf-custom-stamp-input" placeholder={t("pdf.customStampPlaceholder")} value={customStamp} onChange={(e) => setCustomStamp(e.target.value)} onKeyDown={(e) => e.key === "Enter" && addCustom()} />
        <button type="button" className="vm-btn ghost" data-testid="pdf-custom-stamp-btn" disabled={customStamp.trim() === ""} onClick={addCustom}>
          {t("pdf.customStampAdd")}
        </button>
      </div>

      {p.starred.size > 0 && (
        <div className="vm-pdf-starred" data-testid="pdf-starred-strip">
          <button type="button" className={active(starredOnly)} onClick={() => setStarredOnly((v) => !v)}>
            ★ {t("pdf.onlyStarred")}
          </button>
          {[...p.starred].sort((a, b) => a - b).map((n) => (
            <button key={n} type="button" className="vm-btn ghost" onClick={() => p.onPage(n)}>
              P{n}
            </button>
          ))}
        </div>
      )}

      <div className="vm-pdf-sidebar-tabs">
        <button type="button" className={active(tab === "pages")} data-testid="pdf-sidebar-thumbs-tab" onClick={() => setTab("pages")}>
          {t("pdf.pages")} ({p.total})
        </button>
        <button type="button" className={active(tab === "outline")} data-testid="pdf-sidebar-outline-tab" onClick={() => setTab("outline")}>
          {t("pdf.bookmarks")}
          {p.outline.length > 0 ? ` (${p.outline.length})` : ""}
        </button>
        {tab === "pages" && (
          <button type="button" className="vm-btn ghost" data-testid="pdf-thumb-cols-btn" title={t("pdf.thumbDensityHint")} onClick={() => setColumns((c) => (c === 2 ? 1 : 2))}>
            {columns === 2 ? "1×" : "2×"}
          </button>
        )}
      </div>
      {tab === "pages" && list.length > 0 && (
        <button type="button" className={active(annotatedOnly)} data-testid="pdf-only-annotated-btn" onClick={() => setAnnotatedOnly((v) => !v)}>
          • {t("pdf.onlyAnnotated")}
        </button>
      )}
      {tab === "pages" ? (
        <div className="vm-pdf-thumb-grid" data-testid="pdf-thumb-grid" style={{ gridTemplateColumns: `repeat(${columns}, 1fr)` }}>
          {pages.map((n) => (
            <Thumb key={n} n={n} active={n === p.page} image={p.thumbnails.get(n)} starred={p.starred.has(n)} count={counts.get(n)} onPage={p.onPage} />
          ))}
        </div>
      ) : (
        <div className="vm-pdf-outline" data-testid="pdf-outline-list">
          {p.outline.length === 0 ? (
            <p>{t("pdf.noBookmarks")}</p>
          ) : (
            <>
              <input className="vm-input" placeholder={t("pdf.searchBookmarks")} value={outlineFilter} onChange={(e) => setOutlineFilter(e.target.value)} />
              {(() => {
                const f = outlineFilter.trim().toLowerCase();
                const entries = p.outline.filter((o) => f === "" || o.title.toLowerCase().includes(f));
                if (entries.length === 0) return <p>{t("pdf.noMatchingBookmarks")}</p>;
                return entries.map((o) => (
                  <button key={o.id} type="button" className="vm-pdf-outline-entry" data-testid="pdf-outline-entry" style={{ paddingLeft: 6 + o.level * 12 }} onClick={() => p.onPage(o.page)}>
                    <span>{o.title}</span> <small>P{o.page}</small>
                  </button>
                ));
              })()}
              <button
                type="button"
                className="vm-btn ghost"
                data-testid="pdf-copy-bookmarks-btn"
                onClick={() =>
                  void navigator.clipboard.writeText(bookmarkLines(p.outline)).then(
                    () => toast("success", t("pdf.copiedBookmarksMd", { count: p.outline.length })),
                    () => undefined,
                  )
                }
              >
                {t("pdf.copyBookmarksMd")}
              </button>
            </>
          )}
        </div>
      )}
      <SealPanel records={p.pdf.signatures} total={p.total} onPage={p.onPage} />

      <div className="vm-pdf-ann-list" data-testid="pdf-ann-list">
        <div className="vm-pdf-ann-head">
          <strong>
            {t("pdf.annotations")} ({shown.length}
            {filter !== "all" ? `/${list.length}` : ""})
          </strong>
          <button
            type="button"
            className="vm-btn ghost"
            data-testid="pdf-copy-ann-btn"
            title={t("pdf.copyAnnChecklist")}
            disabled={shown.length === 0}
            onClick={() =>
              void navigator.clipboard.writeText(checklistLines(shown)).then(
                () => toast("success", t("pdf.copiedAnnChecklist", { count: shown.length })),
                (e: unknown) => toast("error", e instanceof Error ? e.message : String(e)),
              )
            }
          >
            ☑
          </button>
          <button
            type="button"
            className="vm-btn ghost"
            data-testid="pdf-export-ann-json-btn"
            title={t("pdf.exportAnnJson")}
            disabled={exportable.length === 0}
            onClick={() => {
              download(writeAnnotationExchangeFile(list, p.pdf.metadata.title), exchangeFileName(p.pdf.metadata.title));
              toast("success", t("pdf.exportedAnnJson", { count: exportable.length }));
            }}
          >
            JSON
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-import-ann-json-btn" title={t("pdf.importAnnJson")} onClick={() => jsonInput.current?.click()}>
            ⤒
          </button>
          <input ref={jsonInput} type="file" hidden accept="application/json,.json" data-testid="pdf-import-ann-json-input" onChange={(e) => { onJson(e.target.files?.[0]); e.target.value = ""; }} />
          <button
            type="button"
            className="vm-btn ghost danger"
            data-testid="pdf-clear-all-ann-btn"
            disabled={nonSeal.length === 0}
            onClick={() => {
              p.onAnnotations(list.filter((a) => a.kind === "signature"));
              toast("info", t("pdf.clearedAllDocAnn", { count: nonSeal.length }));
            }}
          >
            {t("pdf.clearAllDocAnn")}
          </button>
        </div>
        {list.length > 0 && (
          <>
            <div className="vm-pdf-ann-filters">
              {(["all", "highlight", "note", "stamp", "redact"] as const).map((f) => (
                <button key={f} type="button" className={active(filter === f)} data-testid={`pdf-ann-filter-${f}`} onClick={() => setFilter(f)}>
                  {t(`pdf.filter${f === "all" ? "All" : f === "highlight" ? "Highlight" : f === "note" ? "Note" : f === "stamp" ? "Stamp" : "Redact"}`)}
                </button>
              ))}
            </div>
            <input className="vm-input" data-testid="pdf-ann-search-input" placeholder={t("pdf.annSearchPlaceholder")} value={annQuery} onChange={(e) => setAnnQuery(e.target.value)} />
          </>
        )}
        {shown.map((a) => {
          const cls = annotationClass(a);
          const editable = a.kind === "stickyNote" || cls === "textBox" || cls === "headerFooter";
          const colourable = ["highlight", "stickyNote", "ink", "textStamp", "textBox", "headerFooter"].includes(cls);
          return (
            <div key={a.id} className="vm-pdf-ann-card" data-testid="pdf-ann-card" data-ann-id={a.id}>
              <div className="vm-pdf-ann-card-head">
                <button type="button" className="vm-btn ghost" onClick={() => p.onPage(a.pageIndex + 1)}>
                  {cls === "redaction" ? t("pdf.redactBadge") : a.kind.toUpperCase()} · P{a.pageIndex + 1}
                </button>
                {a.kind !== "signature" && (
                  <button type="button" className="vm-btn ghost" data-testid="pdf-ann-dup-btn" title={t("pdf.duplicateAnn")} onClick={() => p.onAdd(duplicateOf(a, pageIndex, now()))}>
                    ⧉
                  </button>
                )}
                <button type="button" className="vm-btn ghost" data-testid="pdf-ann-delete-btn" title={t("pdf.deleteAnnotation")} onClick={() => p.onAnnotations(list.filter((x) => x.id !== a.id))}>
                  ×
                </button>
              </div>
              {colourable && (
                <div className="vm-pdf-ann-swatches">
                  {SWATCHES.map((c) => (
                    <button key={c} type="button" className="vm-pdf-swatch" data-testid="pdf-ann-color-swatch" style={{ background: c }} aria-label={c} onClick={() => update(a.id, { color: a.kind === "highlight" ? HIGHLIGHT_FORM[c] : c })} />
                  ))}
                </div>
              )}
              {editable ? (
                <textarea className="vm-input" rows={2} data-testid="pdf-ann-text-input" value={a.text ?? ""} onChange={(e) => update(a.id, { text: e.target.value })} />
              ) : (
                <div className="vm-pdf-ann-card-text">{cls === "imageStamp" ? t("pdf.imageStamp") : shownText(a)}</div>
              )}
            </div>
          );
        })}
      </div>
    </aside>
  );
}
