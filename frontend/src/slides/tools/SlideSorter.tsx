// The slide sorter: every slide as a card to reorder, hide, duplicate and delete, with a filter.
import { useMemo, useState } from "react";
import { Copy, Eye, EyeOff, Plus, Trash2 } from "lucide-react";
import type { Presentation } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { effectiveIndex } from "../ops/deck";
import { addSlide, reorder } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { LazyCards } from "../frame/LazyCards";
import { useTexts } from "../frame/use_texts";
import { deleteAt, duplicateAt, reverseOrder, sorterMatches, sorterScale, toggleHiddenAt, unhideAll } from "./sorter_ops";

export function SlideSorter({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const current = effectiveIndex(deck, { activeIdx });
  const [query, setQuery] = useState("");
  const [dragFrom, setDragFrom] = useState<number | null>(null);
  const shown = useMemo(() => deck.slides.map((s, i) => [s, i] as const).filter(([s]) => sorterMatches(s, query)), [deck, query]);
  const hiddenCount = deck.slides.filter((s) => s.hidden).length;
  const scale = sorterScale(deck);
  const run = (op: Parameters<typeof command>[0]) => api.run(command(op));
  const select = (i: number, close: boolean) => api.store.setState({ activeIdx: i, selectedId: null, ...(close ? { sorterOpen: false } : {}) });
  return (
    <div data-testid="slides-sorter-grid" style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", padding: 12, gap: 10 }}>
      <div style={{ display: "flex", alignItems: "center", gap: 8, flexWrap: "wrap" }}>
        <span style={{ fontSize: 12, color: "var(--vm-fg-muted)" }}>{t("slides.sorterHint")}</span>
        <input className="vm-input" data-testid="slides-sorter-search" placeholder={t("slides.sorterSearch")} value={query} onChange={(e) => setQuery(e.target.value)} style={{ width: 200 }} />
        {query.trim() !== "" && <span data-testid="slides-sorter-count" style={{ fontSize: 12 }}>{`${shown.length}/${deck.slides.length}`}</span>}
        {hiddenCount > 0 && (
          <button type="button" className="vm-btn" data-testid="slides-unhide-all-btn" onClick={() => run(unhideAll)}>
            {t("slides.unhideAllHidden", { count: hiddenCount })}
          </button>
        )}
        {deck.slides.length >= 2 && (
          <button type="button" className="vm-btn" data-testid="slides-reverse-order-btn" onClick={() => run(reverseOrder)}>
            {t("slides.reverseOrder")}
          </button>
        )}
        <button type="button" className="vm-btn primary" onClick={() => run(addSlide)}>
          <Plus size={14} /> {t("slides.newSlide")}
        </button>
      </div>
      {shown.length === 0 ? (
        <p style={{ color: "var(--vm-fg-muted)" }}>{t("slides.sorterNoMatch")}</p>
      ) : (
        <LazyCards
          count={shown.length}
          minWidth={248}
          maxHeight="100%"
          cardHeight={Math.round(deck.heightPt * scale) + 62}
          render={(k) => {
            const [slide, i] = shown[k];
            return (
              <div
                data-testid={`sorter-slide-${i}`}
                draggable
                onDragStart={() => setDragFrom(i)}
                onDragEnd={() => setDragFrom(null)}
                onDragOver={(e) => e.preventDefault()}
                onDrop={(e) => {
                  e.preventDefault();
                  if (dragFrom !== null) run(reorder(dragFrom, i));
                  setDragFrom(null);
                }}
                onClick={() => select(i, false)}
                onDoubleClick={() => select(i, true)}
                style={{ height: "100%", display: "flex", flexDirection: "column", alignItems: "center", gap: 4, padding: 6, borderRadius: 8, cursor: "pointer", border: i === current ? "2px solid var(--vm-accent)" : "1px solid var(--vm-border)", opacity: dragFrom === i ? 0.5 : slide.hidden ? 0.6 : 1 }}
              >
                <SlideCanvas slide={slide} theme={deck.theme} widthPt={deck.widthPt} heightPt={deck.heightPt} scale={scale} slideNumberLabel={deck.showSlideNumbers ? `${i + 1} / ${deck.slides.length}` : undefined} footerText={deck.footerText} />
                <div style={{ display: "flex", alignItems: "center", gap: 4, width: "100%" }}>
                  <span style={{ flex: 1, fontSize: 12, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{`#${i + 1} · ${slide.title}`}</span>
                  <button type="button" className="vm-btn ghost icon-only" title={t(slide.hidden ? "slides.showSlide" : "slides.hideSlide")} aria-label={t(slide.hidden ? "slides.showSlide" : "slides.hideSlide")} data-testid="sorter-hide-btn" onClick={(e) => (e.stopPropagation(), run(toggleHiddenAt(i)))}>
                    {slide.hidden ? <Eye size={13} /> : <EyeOff size={13} />}
                  </button>
                  <button type="button" className="vm-btn ghost icon-only" title={t("slides.duplicateSlide")} aria-label={t("slides.duplicateSlide")} data-testid="sorter-dup-btn" onClick={(e) => (e.stopPropagation(), run(duplicateAt(i)))}>
                    <Copy size={13} />
                  </button>
                  <button type="button" className="vm-btn ghost icon-only danger" title={t("slides.deleteSlide")} aria-label={t("slides.deleteSlide")} data-testid="sorter-delete-btn" disabled={deck.slides.length < 2} onClick={(e) => (e.stopPropagation(), run(deleteAt(i)))}>
                    <Trash2 size={13} />
                  </button>
                </div>
              </div>
            );
          }}
        />
      )}
    </div>
  );
}
