// The show's head bar: title, counters, timer and timings, navigation, autoplay, pointer tools,
// screens, grid, help and exit.
import { ChevronLeft, ChevronRight, Eraser, Grid3x3, HelpCircle, Pause, PenTool, Play, Target, X } from "lucide-react";
import type { Presentation } from "../../model";
import { useTexts } from "../frame/use_texts";
import {
  AUTOPLAY_INTERVALS,
  INK_COLOURS,
  mmss,
  next,
  previous,
  resetTimer,
  toggleInk,
  toggleLaser,
  toggleScreen,
  type PresenterState,
  type ShowFacts,
} from "./presenter_state";

interface HudProps {
  deck: Presentation;
  s: PresenterState;
  steps: number;
  count: number;
  slideId: string | undefined;
  update: (f: (s: PresenterState, facts: ShowFacts) => PresenterState) => void;
  onExit: () => void;
}

const btn = { color: "inherit" } as const;

export function PresenterHud({ deck, s, steps, count, slideId, update, onExit }: HudProps) {
  const t = useTexts();
  const atStart = s.index === 0 && s.step === 0;
  const atEnd = s.index >= count - 1 && s.step >= steps;
  const slideSeconds = slideId === undefined ? 0 : (s.perSlide[slideId] ?? 0);
  return (
    <div className="vm-presenter-hud" data-testid="presenter-hud" style={{ gap: 8, flexWrap: "wrap" }}>
      <div style={{ display: "flex", alignItems: "center", gap: 8, minWidth: 0 }}>
        <strong data-testid="presenter-title" style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap", maxWidth: 280 }}>
          {deck.metadata.title || "Diapreo"}
        </strong>
        <span className="vm-badge" data-testid="presenter-slide-badge">
          {t("slides.slideOf", { current: s.index + 1, total: count })}
        </span>
        {steps > 0 && (
          <span className="vm-badge" data-testid="presenter-build-badge" title={t("slides.animBuildHint")}>
            {`▶ ${s.step}/${steps}`}
          </span>
        )}
        <button type="button" className="vm-btn ghost" style={btn} data-testid="presenter-timer-reset" title={t("slides.resetTimer")} onClick={() => update(resetTimer)}>
          {mmss(s.elapsed)}
        </button>
        <button
          type="button"
          className={`vm-btn ghost${s.timingsOpen ? " active" : ""}`}
          style={btn}
          data-testid="presenter-timings-btn"
          title={t("slides.rehearseTimingsTitle")}
          onClick={() => update((c) => ({ ...c, timingsOpen: !c.timingsOpen, helpOpen: false, gridOpen: false }))}
        >
          {mmss(slideSeconds)}
        </button>
      </div>
      <div style={{ display: "flex", alignItems: "center", gap: 4, flexWrap: "wrap" }}>
        <button type="button" className="vm-btn ghost icon-only" style={btn} data-testid="presenter-prev-btn" aria-label={t("slides.shortcutPrev")} disabled={atStart} onClick={() => update(previous)}>
          <ChevronLeft size={16} />
        </button>
        <button type="button" className="vm-btn ghost icon-only" style={btn} data-testid="presenter-next-btn" aria-label={t("slides.shortcutNext")} disabled={atEnd} onClick={() => update(next)}>
          <ChevronRight size={16} />
        </button>
        <button type="button" className={`vm-btn ghost${s.autoplay ? " active" : ""}`} style={btn} data-testid="presenter-autoplay-btn" onClick={() => update((c) => ({ ...c, autoplay: !c.autoplay }))}>
          {s.autoplay ? <Pause size={14} /> : <Play size={14} />} {t(s.autoplay ? "slides.autoPlayPause" : "slides.autoPlay")}
        </button>
        <select
          className="vm-select"
          data-testid="presenter-autoplay-interval"
          aria-label={t("slides.autoPlay")}
          // The bar is dark whatever the app's theme: its list opens dark too, not white on white.
          style={{ background: "#0f172a", color: "#f8fafc", colorScheme: "dark" }}
          value={s.interval}
          onChange={(e) => {
            const interval = Number(e.target.value);
            update((c) => ({ ...c, interval }));
          }}
        >
          {AUTOPLAY_INTERVALS.map((n) => (
            <option key={n} value={n}>{`${n}s`}</option>
          ))}
        </select>
        <button type="button" className={`vm-btn ghost${s.laser ? " active" : ""}`} style={btn} data-testid="presenter-laser-toggle" aria-pressed={s.laser} onClick={() => update(toggleLaser)}>
          <Target size={14} /> {t("slides.laser")}
        </button>
        <button type="button" className={`vm-btn ghost${s.ink ? " active" : ""}`} style={btn} data-testid="presenter-ink-toggle" aria-pressed={s.ink} onClick={() => update(toggleInk)}>
          <PenTool size={14} /> {t("slides.inkPen")}
        </button>
        {s.ink && (
          <>
            {INK_COLOURS.map((c) => (
              <button
                key={c}
                type="button"
                aria-label={c}
                aria-pressed={s.inkColour === c}
                data-testid={`presenter-ink-colour-${c.slice(1)}`}
                onClick={() => update((cur) => ({ ...cur, inkColour: c }))}
                style={{ width: 18, height: 18, borderRadius: "50%", background: c, border: s.inkColour === c ? "2px solid #f8fafc" : "1px solid #94a3b8", cursor: "pointer", boxShadow: s.inkColour === c ? "0 0 0 2px #38bdf8" : undefined }}
              />
            ))}
            <button type="button" className="vm-btn ghost" style={btn} data-testid="presenter-ink-clear" onClick={() => update((c) => ({ ...c, inkClears: c.inkClears + 1 }))}>
              <Eraser size={14} /> {t("slides.clearInk")}
            </button>
          </>
        )}
        <button type="button" className={`vm-btn ghost${s.screen === "black" ? " active" : ""}`} style={btn} data-testid="presenter-black-btn" title={t("slides.blackout")} onClick={() => update((c) => toggleScreen(c, "black"))}>
          B
        </button>
        <button type="button" className={`vm-btn ghost${s.screen === "white" ? " active" : ""}`} style={btn} data-testid="presenter-white-btn" title={t("slides.whiteout")} onClick={() => update((c) => toggleScreen(c, "white"))}>
          W
        </button>
        <button type="button" className={`vm-btn ghost icon-only${s.gridOpen ? " active" : ""}`} style={btn} data-testid="presenter-grid-btn" title={t("slides.presenterGrid")} onClick={() => update((c) => ({ ...c, gridOpen: !c.gridOpen, helpOpen: false }))}>
          <Grid3x3 size={14} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${s.helpOpen ? " active" : ""}`} style={btn} data-testid="presenter-help-btn" title={t("slides.presenterHelp")} onClick={() => update((c) => ({ ...c, helpOpen: !c.helpOpen, gridOpen: false }))}>
          <HelpCircle size={14} />
        </button>
        <button type="button" className="vm-btn ghost" style={btn} data-testid="presenter-exit-btn" onClick={onExit}>
          <X size={14} /> {t("slides.exitPresent")}
        </button>
      </div>
    </div>
  );
}
