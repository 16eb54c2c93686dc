// The column of slide cards. Only cards near the visible part of the column draw their slide.
import { memo, useCallback, useEffect, useRef, useState } from "react";
import { Copy, Eye, EyeOff } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Presentation, Slide, SlideTheme } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { effectiveIndex } from "../ops/deck";
import { duplicateSlide, reorder, showSlide, toggleHidden } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "./editor_context";

const SCALE = 0.165;
const CARD_GAP = 10;
const HEADER = 22;

interface CardProps {
  slide: Slide;
  index: number;
  count: number;
  active: boolean;
  theme: SlideTheme;
  widthPt: number;
  heightPt: number;
  showNumbers: boolean;
  footerText: string | null;
  visible: boolean;
  dragging: boolean;
  onDragStart: (index: number) => void;
  onDrop: (index: number) => void;
  onDragEnd: () => void;
}

const Card = memo(function Card(p: CardProps) {
  const { t } = useTranslation();
  const api = useEditorApi();
  const height = p.heightPt * SCALE;
  return (
    <div
      className={`vm-slide-thumb${p.active ? " active" : ""}`}
      data-testid={`slides-thumb-${p.index}`}
      data-active={p.active ? "true" : undefined}
      draggable
      onDragStart={(e) => {
        e.dataTransfer.effectAllowed = "move";
        e.dataTransfer.setData("text/plain", String(p.index));
        p.onDragStart(p.index);
      }}
      onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        e.preventDefault();
        p.onDrop(p.index);
      }}
      onDragEnd={p.onDragEnd}
      onClick={() => api.run(command(showSlide(p.index)))}
      style={{ opacity: p.dragging ? 0.5 : p.slide.hidden ? 0.55 : 1, flex: "0 0 auto" }}
    >
      <div style={{ display: "flex", alignItems: "center", gap: 4, height: HEADER, padding: "0 6px", fontSize: 11, color: "var(--vm-fg-muted)" }}>
        <span>#{p.index + 1}</span>
        {p.slide.hidden && <EyeOff size={11} />}
        {p.active ? (
          <span style={{ marginLeft: "auto", display: "flex", gap: 2 }}>
            <button
              type="button"
              className="vm-btn ghost icon-only"
              data-testid="slides-thumb-hide-btn"
              title={t(p.slide.hidden ? "slides.showSlide" : "slides.hideSlide")}
              onClick={(e) => {
                e.stopPropagation();
                api.run(command(toggleHidden(p.index)));
              }}
            >
              {p.slide.hidden ? <Eye size={11} /> : <EyeOff size={11} />}
            </button>
            <button
              type="button"
              className="vm-btn ghost icon-only"
              data-testid="slides-thumb-dup-btn"
              title={t("slides.duplicateSlide")}
              onClick={(e) => {
                e.stopPropagation();
                api.run(command(duplicateSlide));
              }}
            >
              <Copy size={11} />
            </button>
          </span>
        ) : (
          <span style={{ marginLeft: "auto", maxWidth: 112, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{p.slide.title}</span>
        )}
      </div>
      <div style={{ height, display: "flex", justifyContent: "center", pointerEvents: "none" }}>
        {p.visible && (
          <SlideCanvas
            slide={p.slide}
            theme={p.theme}
            widthPt={p.widthPt}
            heightPt={p.heightPt}
            scale={SCALE}
            slideNumberLabel={p.showNumbers ? `${p.index + 1} / ${p.count}` : undefined}
            footerText={p.footerText}
          />
        )}
      </div>
    </div>
  );
});

export function Filmstrip({ presentation: deck }: { presentation: Presentation }) {
  const { t } = useTranslation();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const index = effectiveIndex(deck, { activeIdx });
  const scroller = useRef<HTMLDivElement>(null);
  const [range, setRange] = useState<[number, number]>([0, 12]);
  const [dragFrom, setDragFrom] = useState<number | null>(null);
  const cardHeight = deck.heightPt * SCALE + HEADER + 4 + CARD_GAP;

  const measure = useCallback(() => {
    const el = scroller.current;
    if (!el) return;
    const first = Math.floor(el.scrollTop / cardHeight) - 2;
    const last = Math.ceil((el.scrollTop + el.clientHeight) / cardHeight) + 2;
    setRange((r) => (r[0] === first && r[1] === last ? r : [first, last]));
  }, [cardHeight]);
  useEffect(measure, [measure, deck.slides.length]);

  // Keep the active card in view when the slide changes from elsewhere.
  useEffect(() => {
    const el = scroller.current;
    if (!el) return;
    const top = index * cardHeight;
    if (top < el.scrollTop || top + cardHeight > el.scrollTop + el.clientHeight) el.scrollTop = Math.max(0, top - CARD_GAP);
  }, [index, cardHeight]);

  const onDrop = useCallback(
    (to: number) => {
      setDragFrom((from) => {
        if (from !== null) api.run(command(reorder(from, to)));
        return null;
      });
    },
    [api],
  );
  const onDragEnd = useCallback(() => setDragFrom(null), []);

  return (
    <nav className="vm-slides-filmstrip" data-testid="slides-filmstrip" aria-label="Slide Thumbnails" ref={scroller} onScroll={measure}>
      <div style={{ display: "flex", gap: 4, fontSize: 12, fontWeight: 600 }}>
        <span className="vm-badge">{t("slides.tabThumbnails")}</span>
      </div>
      {deck.slides.map((slide, i) => (
        <Card
          key={`${slide.id}\u0000${i}`}
          slide={slide}
          index={i}
          count={deck.slides.length}
          active={i === index}
          theme={deck.theme}
          widthPt={deck.widthPt}
          heightPt={deck.heightPt}
          showNumbers={deck.showSlideNumbers}
          footerText={deck.footerText}
          visible={i >= range[0] && i <= range[1]}
          dragging={dragFrom === i}
          onDragStart={setDragFrom}
          onDrop={onDrop}
          onDragEnd={onDragEnd}
        />
      ))}
    </nav>
  );
}
