// The search bar: the page texts load when it opens; one hit per page, Enter and Shift+Enter step
// through them.
import { useEffect, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { ChevronLeft, ChevronRight } from "lucide-react";
import { searchPageTexts } from "../ops/page_text";
import type { PdfController } from "../state/controller";
import { loadPageTexts } from "../tools/page_texts";

export function SearchBar({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const query = useStore(view, (s) => s.searchQuery);
  const hit = useStore(view, (s) => s.searchHit);
  const pageTexts = useStore(view, (s) => s.pageTexts);
  const bytes = ctl.handle().bytes;
  useEffect(() => {
    if (pageTexts === null) void loadPageTexts(ctl);
  }, [ctl, pageTexts, bytes]);
  const hits = useMemo(() => searchPageTexts(pageTexts ?? [], query), [pageTexts, query]);
  const goHit = (i: number) => {
    if (hits.length === 0) return;
    const k = ((i % hits.length) + hits.length) % hits.length;
    view.setState({ searchHit: k });
    ctl.setPage(hits[k].page);
  };
  return (
    <div className="vm-pdf-searchbar" data-testid="pdf-search-bar">
      <input
        autoFocus
        className="vm-input"
        data-testid="pdf-search-input"
        placeholder={t("pdf.searchPlaceholder")}
        value={query}
        onChange={(e) => {
          view.setState({ searchQuery: e.target.value, searchHit: 0 });
          const first = searchPageTexts(pageTexts ?? [], e.target.value)[0];
          if (first) ctl.setPage(first.page);
        }}
        onKeyDown={(e) => {
          if (e.key === "Enter") goHit(hit + (e.shiftKey ? -1 : 1));
          else if (e.key === "Escape") view.setState({ searchOpen: false });
        }}
      />
      <span data-testid="pdf-search-status">
        {query.trim() === "" ? "" : hits.length === 0 ? t("pdf.searchNoMatches") : `${hit + 1}/${hits.length} · ${t("pdf.searchMatches", { count: hits.length })}`}
      </span>
      <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-search-prev" disabled={hits.length === 0} onClick={() => goHit(hit - 1)}>
        <ChevronLeft size={14} />
      </button>
      <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-search-next" disabled={hits.length === 0} onClick={() => goHit(hit + 1)}>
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
  );
}
