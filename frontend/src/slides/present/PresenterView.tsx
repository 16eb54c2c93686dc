// The full-window slide show: head bar, the slide with its builds and ink, next-slide preview, jump
// strip, links, notes and progress. All state lives here and is gone when the show closes.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent, type MouseEvent as ReactMouseEvent } from "react";
import { getBackend } from "../../backend/get_backend";
import type { Presentation, Slide } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { buildSteps } from "../ops/arrange";
import type { ElementAnim } from "../ops/types";
import { useTexts } from "../frame/use_texts";
import { useModalLayer } from "../../frame/modal_layer";
import { InkLayer } from "./InkLayer";
import { PresenterHud } from "./PresenterHud";
import { GridOverlay, HelpOverlay, TimingsOverlay } from "./PresenterOverlays";
import {
  advance,
  autoplayStep,
  goTo,
  initialPresenter,
  presenterKey,
  showScale,
  slideLinks,
  tick,
  visibleSlides,
  type PresenterState,
  type ShowFacts,
} from "./presenter_state";

export interface PresenterViewProps {
  presentation: Presentation;
  initialIndex: number;
  elementAnims: ReadonlyMap<string, ElementAnim>;
  onExit: () => void;
}

/** In the desktop window the show fills the screen while it runs; a window already full screen stays so. */
function useWindowFullscreen(): void {
  useEffect(() => {
    if (!getBackend().isNative) return;
    let ended = false;
    let entered = false;
    const shell = import("../../shell/window").then(({ getCurrentWindow }) => getCurrentWindow());
    void shell.then(async (win) => {
      if (await win.isFullscreen()) return;
      if (ended) return;
      entered = true;
      await win.setFullscreen(true);
    }).catch((error: unknown) => console.warn("the show stays in the window:", error));
    return () => {
      ended = true;
      if (entered) void shell.then((win) => win.setFullscreen(false)).catch(() => undefined);
    };
  }, []);
}

const TRANSITION_CLASS: Record<string, string | undefined> = {
  fade: "vm-transition-fade",
  slideLeft: "vm-transition-slideLeft",
  zoom: "vm-transition-zoom",
};

export function PresenterView({ presentation: deck, initialIndex, elementAnims, onExit }: PresenterViewProps) {
  const t = useTexts();
  useWindowFullscreen();
  const visible = useMemo(() => visibleSlides(deck), [deck]);
  const count = visible.length;
  const [s, setS] = useState<PresenterState>(() => initialPresenter(initialIndex, count));
  const slide = visible[s.index] ?? deck.slides[0];
  const steps = useMemo(() => (slide ? buildSteps(slide.elements, elementAnims) : []), [slide, elementAnims]);
  const facts: ShowFacts = { count, steps: steps.length };
  const factsRef = useRef(facts);
  factsRef.current = facts;
  const slideIdRef = useRef(slide?.id);
  slideIdRef.current = slide?.id;
  const exitRef = useRef(onExit);
  exitRef.current = onExit;
  const stateRef = useRef(s);
  stateRef.current = s;
  const update = (f: (s: PresenterState, facts: ShowFacts) => PresenterState) => setS((cur) => f(cur, factsRef.current));
  const pick = useCallback((i: number) => setS((cur) => goTo(cur, i, factsRef.current)), []);

  // The deck may shrink while the show is open (undo in another window): keep the index inside it.
  if (s.index > Math.max(0, count - 1)) setS(goTo(s, count - 1, facts));

  // The show is a layer of the window's modal stack: its keys reach neither the editor behind it
  // nor the window's shortcuts, and a dialog opened over it takes them from the show in turn.
  const layerRef = useRef<HTMLDivElement>(null);
  const layer = useModalLayer(layerRef);
  // A click on the slide steps on as the keys do; one on a control, a link or the ink does not.
  const onStageClick = (e: ReactMouseEvent) => {
    if (e.button !== 0 || stateRef.current.ink || (e.target as Element).closest("a, button, [data-testid='presenter-screen']")) return;
    const r = advance(stateRef.current, factsRef.current);
    if (r.exit) exitRef.current();
    else setS(r.state);
  };
  const onKey = (e: ReactKeyboardEvent) => {
    layer.onKeyDown(e);
    const r = presenterKey(stateRef.current, e.key, factsRef.current);
    if (r === null) return;
    if (r.prevent) e.preventDefault();
    if (r.exit) exitRef.current();
    else setS(r.state);
  };
  useEffect(() => {
    const clock = window.setInterval(() => setS((cur) => tick(cur, slideIdRef.current)), 1000);
    return () => window.clearInterval(clock);
  }, []);
  useEffect(() => {
    if (!s.autoplay || count < 2) return;
    const timer = window.setInterval(() => setS((cur) => autoplayStep(cur, factsRef.current.count)), s.interval * 1000);
    return () => window.clearInterval(timer);
  }, [s.autoplay, s.interval, count]);

  // The slide is drawn at 1.06 px per point unless the stage is smaller than that.
  const stageRef = useRef<HTMLDivElement>(null);
  const [stage, setStage] = useState({ w: 0, h: 0 });
  useLayoutEffect(() => {
    const el = stageRef.current;
    if (!el) return;
    const measure = () => setStage({ w: el.clientWidth - 24, h: el.clientHeight - 24 });
    measure();
    if (typeof ResizeObserver === "undefined") {
      window.addEventListener("resize", measure);
      return () => window.removeEventListener("resize", measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  const scale = showScale(stage.w, stage.h, deck.widthPt, deck.heightPt);

  const [laserAt, setLaserAt] = useState<{ x: number; y: number } | null>(null);
  const links = useMemo(() => slideLinks(slide), [slide]);
  const nextSlide = visible[s.index + 1];
  const reveal = s.step === 0 ? 0 : steps[s.step - 1];
  const progress = Math.round(((s.index + 1) / Math.max(1, count)) * 100);

  return (
    <div
      ref={layerRef}
      className="vm-presenter"
      data-testid="slides-presenter-overlay"
      data-modal-focus="self"
      role="dialog"
      aria-modal="true"
      aria-label={t("slides.present")}
      tabIndex={layer.tabIndex}
      onKeyDown={onKey}
    >
      <PresenterHud deck={deck} s={s} steps={steps.length} count={count} slideId={slide?.id} update={update} onExit={onExit} />
      <div
        ref={stageRef}
        className="vm-presenter-stage"
        data-testid="presenter-stage"
        style={{ position: "relative", minHeight: 0, overflow: "hidden", cursor: s.laser ? "none" : s.ink ? "crosshair" : undefined }}
        onPointerMove={(e) => (s.laser ? setLaserAt({ x: e.clientX, y: e.clientY }) : undefined)}
        onPointerLeave={() => setLaserAt(null)}
        onClick={onStageClick}
      >
        {slide === undefined ? (
          <div data-testid="presenter-empty-stage" />
        ) : (
          <div key={slide.id} className={TRANSITION_CLASS[slide.transition]} style={{ position: "relative" }}>
            <SlideCanvas
              slide={slide}
              theme={deck.theme}
              widthPt={deck.widthPt}
              heightPt={deck.heightPt}
              scale={scale}
              elementAnims={elementAnims}
              presenterRevealOrder={reveal}
              slideNumberLabel={deck.showSlideNumbers ? `${s.index + 1} / ${count}` : undefined}
              footerText={deck.footerText}
            />
            <InkLayer width={Math.round(deck.widthPt * scale)} height={Math.round(deck.heightPt * scale)} active={s.ink} colour={s.inkColour} clears={s.inkClears} />
          </div>
        )}
        {nextSlide && (
          <button
            type="button"
            data-testid="presenter-next-preview"
            onClick={() => update((cur, f) => goTo(cur, cur.index + 1, f))}
            style={{ position: "absolute", right: 20, bottom: 16, padding: 6, background: "#0f1d31e6", border: "1px solid #94a3b84d", borderRadius: 8, color: "inherit", cursor: "pointer", display: "flex", flexDirection: "column", gap: 4, alignItems: "flex-start" }}
          >
            <span style={{ fontSize: 11, opacity: 0.8 }}>{t("slides.nextSlide")}</span>
            <SlideCanvas slide={nextSlide} theme={deck.theme} widthPt={deck.widthPt} heightPt={deck.heightPt} scale={0.18} />
          </button>
        )}
        {s.screen !== "none" && (
          <div
            data-testid="presenter-screen"
            data-screen={s.screen}
            onClick={() => setS((cur) => ({ ...cur, screen: "none" }))}
            style={{ position: "absolute", inset: 0, background: s.screen === "black" ? "#000000" : "#ffffff", zIndex: 5 }}
          />
        )}
      </div>
      {count >= 2 && <JumpStrip visible={visible} current={s.index} onPick={pick} />}
      {links.length > 0 && (
        <div data-testid="presenter-slide-links" style={{ display: "flex", gap: 10, padding: "4px 14px", fontSize: 12, flexWrap: "wrap" }}>
          {links.map((link) => (
            <a key={link} href={link} target="_blank" rel="noopener noreferrer" style={{ color: "#38bdf8" }}>
              {link}
            </a>
          ))}
        </div>
      )}
      {slide && slide.notes !== "" && (
        <div data-testid="presenter-notes-bar" style={{ display: "flex", gap: 8, padding: "6px 14px", borderTop: "1px solid #94a3b833", maxHeight: "22vh", overflowY: "auto" }}>
          <strong style={{ fontSize: 12, whiteSpace: "nowrap" }}>{t("slides.notesLabel")}:</strong>
          <div data-testid="presenter-notes-text" style={{ flex: 1, fontSize: s.notesSize, whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>
            {slide.notes}
          </div>
          <button type="button" className="vm-btn ghost" data-testid="presenter-notes-smaller" style={{ color: "inherit" }} onClick={() => setS((cur) => ({ ...cur, notesSize: Math.max(12, cur.notesSize - 2) }))}>
            A−
          </button>
          <button type="button" className="vm-btn ghost" data-testid="presenter-notes-larger" style={{ color: "inherit" }} onClick={() => setS((cur) => ({ ...cur, notesSize: Math.min(26, cur.notesSize + 2) }))}>
            A+
          </button>
        </div>
      )}
      <div data-testid="presenter-progress-bar" style={{ height: 4, background: "#94a3b833", flex: "0 0 4px" }}>
        <div data-testid="presenter-progress-fill" style={{ height: 4, width: `${progress}%`, background: "linear-gradient(to right, #38bdf8, #2dd4bf)", transition: "width 200ms" }} />
      </div>
      {s.laser && laserAt && (
        <div
          data-testid="presenter-laser-dot"
          style={{ position: "fixed", left: laserAt.x - 8, top: laserAt.y - 8, width: 16, height: 16, borderRadius: "50%", background: "#ef4444", boxShadow: "0 0 12px 4px #ef4444aa", pointerEvents: "none", zIndex: 1100 }}
        />
      )}
      {s.ended && (
        <div
          data-testid="presenter-end-screen"
          onClick={() => exitRef.current()}
          style={{ position: "absolute", inset: 0, zIndex: 1200, background: "#000000", color: "#cbd5e1", display: "flex", alignItems: "flex-start", justifyContent: "center", paddingTop: "8vh", fontSize: 18, cursor: "default" }}
        >
          {t("slides.showEnded")}
        </div>
      )}
      {s.helpOpen && <HelpOverlay onClose={() => setS((cur) => ({ ...cur, helpOpen: false }))} />}
      {s.gridOpen && <GridOverlay deck={deck} visible={visible} current={s.index} onPick={(i) => update((cur, f) => ({ ...goTo(cur, i, f), gridOpen: false }))} onClose={() => setS((cur) => ({ ...cur, gridOpen: false }))} />}
      {s.timingsOpen && <TimingsOverlay deck={deck} visible={visible} s={s} onClose={() => setS((cur) => ({ ...cur, timingsOpen: false }))} />}
    </div>
  );
}

// One button per visible slide: a step re-renders only the two buttons whose highlight changes.
const JumpButton = memo(function JumpButton({ n, title, current, onPick }: { n: number; title: string; current: boolean; onPick: (i: number) => void }) {
  return (
    <button type="button" className={`vm-btn ghost${current ? " active" : ""}`} aria-current={current} title={title} onClick={() => onPick(n)} style={{ minWidth: 28, padding: "1px 6px", color: "inherit" }}>
      {n + 1}
    </button>
  );
});

// Memoised whole as well, so that the clock's tick every second does not walk the deck.
const JumpStrip = memo(function JumpStrip({ visible, current, onPick }: { visible: Slide[]; current: number; onPick: (i: number) => void }) {
  return (
    <div data-testid="presenter-jump-strip" style={{ display: "flex", gap: 4, padding: "4px 14px", overflowX: "auto" }}>
      {visible.map((v, i) => (
        <JumpButton key={v.id} n={i} title={v.title} current={i === current} onPick={onPick} />
      ))}
    </div>
  );
});
