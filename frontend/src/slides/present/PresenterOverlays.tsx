// The show's three overlays: keyboard help, the grid of visible slides and the rehearsal timings.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { X } from "lucide-react";
import type { Presentation, Slide } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { useTexts } from "../frame/use_texts";
import { copyText } from "../export/clipboard";
import { appStore } from "../../store";
import { mmss, share, slideLabel, timingsText, type PresenterState } from "./presenter_state";
import { LazyCards } from "../frame/LazyCards";

function Box({ testId, title, onClose, width, children }: { testId: string; title: string; onClose: () => void; width: string; children: ReactNode }) {
  const t = useTexts();
  return (
    <div
      style={{ position: "fixed", inset: 0, background: "rgba(2, 6, 14, 0.72)", zIndex: 1050, display: "flex", alignItems: "center", justifyContent: "center" }}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div role="dialog" aria-label={title} data-testid={testId} style={{ width, maxHeight: "86vh", overflowY: "auto", background: "#0f1d31", border: "1px solid #94a3b84d", borderRadius: 12, padding: 16, color: "#f8fafc" }}>
        <div style={{ display: "flex", alignItems: "center", marginBottom: 10 }}>
          <h2 style={{ margin: 0, fontSize: 15, flex: 1 }}>{title}</h2>
          <button type="button" className="vm-btn ghost icon-only" style={{ color: "inherit" }} aria-label={t("app.close")} onClick={onClose}>
            <X size={14} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}

const HELP_ROWS: [string, string[]][] = [
  ["→ / Space / PgDn", ["slides.shortcutNext"]],
  ["← / PgUp", ["slides.shortcutPrev"]],
  ["Home / End", ["slides.shortcutFirstLast"]],
  ["1 – 9", ["slides.shortcutJump"]],
  ["L", ["slides.laser"]],
  ["P", ["slides.inkPen"]],
  ["B / W", ["slides.blackout", "slides.whiteout"]],
  ["G", ["slides.presenterGrid"]],
  ["? / H", ["slides.presenterHelp"]],
  ["Esc", ["slides.exitPresent"]],
];

export function HelpOverlay({ onClose }: { onClose: () => void }) {
  const t = useTexts();
  return (
    <Box testId="presenter-help-modal" title={t("slides.presenterHelpTitle")} onClose={onClose} width="min(440px, 92vw)">
      <dl style={{ display: "grid", gridTemplateColumns: "auto 1fr", gap: "6px 16px", margin: 0, fontSize: 13 }}>
        {HELP_ROWS.map(([keys, texts]) => (
          <div key={keys} style={{ display: "contents" }}>
            <dt><kbd>{keys}</kbd></dt>
            <dd style={{ margin: 0 }}>{texts.map((k) => t(k)).join(" / ")}</dd>
          </div>
        ))}
      </dl>
    </Box>
  );
}

export function GridOverlay({ deck, visible, current, onPick, onClose }: { deck: Presentation; visible: Slide[]; current: number; onPick: (i: number) => void; onClose: () => void }) {
  const t = useTexts();
  const scale = 0.23;
  return (
    <Box testId="presenter-grid-overlay" title={`${t("slides.presenterGridTitle")} (${visible.length})`} onClose={onClose} width="min(1180px, 96vw)">
      <LazyCards
        count={visible.length}
        cardHeight={Math.round(deck.heightPt * scale) + 44}
        minWidth={248}
        render={(i) => {
          const slide = visible[i];
          return (
            <button
              type="button"
              data-testid={`presenter-grid-card-${i}`}
              onClick={() => onPick(i)}
              style={{ width: "100%", textAlign: "left", background: i === current ? "#38bdf833" : "transparent", border: i === current ? "2px solid #38bdf8" : "1px solid #94a3b84d", borderRadius: 8, padding: 6, color: "inherit", cursor: "pointer" }}
            >
              <SlideCanvas slide={slide} theme={deck.theme} widthPt={deck.widthPt} heightPt={deck.heightPt} scale={scale} />
              <div style={{ fontSize: 12, marginTop: 4, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>
                {`#${i + 1} ${slideLabel(slide, i + 1)}`}
              </div>
            </button>
          );
        }}
      />
    </Box>
  );
}

export function TimingsOverlay({ deck, visible, s, onClose }: { deck: Presentation; visible: Slide[]; s: PresenterState; onClose: () => void }) {
  const t = useTexts();
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const copy = async () => {
    const title = t("slides.rehearseTimingsTitle");
    if (await copyText(timingsText(deck, s, title))) {
      setCopied(true);
      window.clearTimeout(timer.current);
      timer.current = window.setTimeout(() => setCopied(false), 1800);
    } else {
      appStore.getState().pushToast("error", t("slides.clipboardRefused"));
    }
  };
  return (
    <Box testId="presenter-timings-modal" title={t("slides.rehearseTimingsTitle")} onClose={onClose} width="min(560px, 94vw)">
      <div style={{ fontSize: 13, marginBottom: 8 }} data-testid="presenter-timings-total">
        {`${t("slides.rehearseTotal")}: ${mmss(s.elapsed)}`}
      </div>
      {visible.map((slide, i) => {
        const secs = s.perSlide[slide.id] ?? 0;
        const p = share(secs, s.elapsed);
        return (
          <div key={slide.id} data-testid="presenter-timings-row" style={{ display: "grid", gridTemplateColumns: "36px 1fr 56px 52px", gap: 6, alignItems: "center", fontSize: 12, padding: "3px 4px", background: i === s.index ? "#38bdf826" : undefined, borderRadius: 4 }}>
            <span>{`#${i + 1}`}</span>
            <span style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{slideLabel(slide, i + 1)}</span>
            <span>{mmss(secs)}</span>
            <span>{` (${p}%)`}</span>
            <div style={{ gridColumn: "1 / -1", height: 3, background: "#94a3b833" }}>
              <div style={{ width: `${p}%`, height: 3, background: "#38bdf8" }} />
            </div>
          </div>
        );
      })}
      <button type="button" className="vm-btn primary" style={{ marginTop: 10 }} data-testid="presenter-timings-copy-btn" onClick={() => void copy()}>
        {t(copied ? "slides.rehearseCopied" : "slides.rehearseCopy")}
      </button>
    </Box>
  );
}
