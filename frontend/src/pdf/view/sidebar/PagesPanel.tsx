// The sidebar's pages: starred strip, the pages and bookmarks tabs, thumbnails or the bookmark list.
import { memo, useCallback, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { PdfDocumentState } from "../../../model";
import { bookmarkLines } from "../../ops/outline";
import type { PDFDocumentProxy } from "../../render/renderer";
import type { PdfController } from "../../state/controller";
import { knownPictures, useCardPictures } from "../../tools/card_pictures";
import { writeClipboardText } from "../../../shell/clipboard";

// Memoised: a page change re-renders the sidebar, and a long file has hundreds of thumbnails.
const Thumb = memo(function Thumb({ n, active, image, starred, count, onPage, watch }: { n: number; active: boolean; image: string | null | undefined; starred: boolean; count: number | undefined; onPage: (n: number) => void; watch: (el: HTMLElement | null, n: number) => void }) {
  return (
    <button type="button" className={`vm-pdf-thumb${active ? " active" : ""}`} data-testid={`pdf-thumb-page-${n}`} onClick={() => onPage(n)} ref={(el) => watch(el, n)}>
      {image ? <img src={image} alt="" /> : <span className="vm-pdf-thumb-blank">P{n}</span>}
      <span>P{n}</span>
      {starred && <span data-testid={`pdf-thumb-star-${n}`}>★</span>}
      {count !== undefined && <span>{count}•</span>}
    </button>
  );
});

/** `doc` is the open document once its first page was painted; thumbnails are drawn as they come into view. */
export function PagesPanel({ ctl, pdf, doc, onPage }: { ctl: PdfController; pdf: PdfDocumentState; doc: PDFDocumentProxy | null; onPage: (n: number) => void }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const page = useStore(view, (s) => s.page);
  const total = useStore(view, (s) => s.total);
  const starred = useStore(view, (s) => s.starred);
  const thumbnails = useStore(view, (s) => s.thumbnails);
  const outline = useStore(view, (s) => s.outline);
  const pictures = useCardPictures(doc, knownPictures(thumbnails));
  const pictureRef = useRef(pictures);
  pictureRef.current = pictures;
  const watch = useCallback((el: HTMLElement | null, n: number) => pictureRef.current.watch(el, { source: 0, sourcePageNum: n, blank: false }), []);
  const [tab, setTab] = useState<"pages" | "outline">("pages");
  const [columns, setColumns] = useState(2);
  const [starredOnly, setStarredOnly] = useState(false);
  const [annotatedOnly, setAnnotatedOnly] = useState(false);
  const [outlineFilter, setOutlineFilter] = useState("");
  const list = pdf.annotations;
  const counts = new Map<number, number>();
  for (const a of list) counts.set(a.pageIndex + 1, (counts.get(a.pageIndex + 1) ?? 0) + 1);

  let pages = Array.from({ length: total }, (_, i) => i + 1);
  if (starredOnly && starred.size > 0) pages = pages.filter((n) => starred.has(n));
  if (annotatedOnly && list.length > 0) pages = pages.filter((n) => counts.has(n));
  const active = (on: boolean) => `vm-btn ghost${on ? " active" : ""}`;

  return (
    <>
      {starred.size > 0 && (
        <div className="vm-pdf-starred" data-testid="pdf-starred-strip">
          <button type="button" className={active(starredOnly)} onClick={() => setStarredOnly((v) => !v)}>
            ★ {t("pdf.onlyStarred")}
          </button>
          {[...starred].sort((a, b) => a - b).map((n) => (
            <button key={n} type="button" className="vm-btn ghost" onClick={() => onPage(n)}>
              P{n}
            </button>
          ))}
        </div>
      )}

      <div className="vm-pdf-sidebar-tabs">
        <button type="button" className={active(tab === "pages")} data-testid="pdf-sidebar-thumbs-tab" onClick={() => setTab("pages")}>
          {t("pdf.pages")} ({total})
        </button>
        <button type="button" className={active(tab === "outline")} data-testid="pdf-sidebar-outline-tab" onClick={() => setTab("outline")}>
          {t("pdf.bookmarks")}
          {outline.length > 0 ? ` (${outline.length})` : ""}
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
            <Thumb key={n} n={n} active={n === page} image={thumbnails.get(n) ?? pictures.pictureOf({ source: 0, sourcePageNum: n, blank: false })} starred={starred.has(n)} count={counts.get(n)} onPage={onPage} watch={watch} />
          ))}
        </div>
      ) : (
        <div className="vm-pdf-outline" data-testid="pdf-outline-list">
          {outline.length === 0 ? (
            <p>{t("pdf.noBookmarks")}</p>
          ) : (
            <>
              <input className="vm-input" placeholder={t("pdf.searchBookmarks")} value={outlineFilter} onChange={(e) => setOutlineFilter(e.target.value)} />
              {(() => {
                const f = outlineFilter.trim().toLowerCase();
                const entries = outline.filter((o) => f === "" || o.title.toLowerCase().includes(f));
                if (entries.length === 0) return <p>{t("pdf.noMatchingBookmarks")}</p>;
                return entries.map((o) => (
                  <button key={o.id} type="button" className="vm-pdf-outline-entry" data-testid="pdf-outline-entry" style={{ paddingLeft: 6 + o.level * 12 }} onClick={() => onPage(o.page)}>
                    <span>{o.title}</span> <small>P{o.page}</small>
                  </button>
                ));
              })()}
              <button
                type="button"
                className="vm-btn ghost"
                data-testid="pdf-copy-bookmarks-btn"
                onClick={() =>
                  void writeClipboardText(bookmarkLines(outline)).then(
                    () => ctl.toast("success", "pdf.copiedBookmarksMd", { count: outline.length }),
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
    </>
  );
}
