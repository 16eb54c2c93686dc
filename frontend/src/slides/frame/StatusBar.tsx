// The status bar: slide jump, aspect, master, counts and talk time; panel toggles and zoom.
import { Clapperboard, Grid3x3, LayoutGrid, MessageSquare, NotebookPen, PanelLeft, PanelRight, ShieldCheck, Square } from "lucide-react";
import type { Presentation } from "../../model";
import { activeSlide, effectiveIndex } from "../ops/deck";
import { changeAspect, jumpTarget, talkMinutes } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "./editor_context";
import { useMemo } from "react";
import { useTexts } from "./use_texts";

export function StatusBar({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const jumpText = useEd((s) => s.jumpText);
  const zoom = useEd((s) => s.zoom);
  const showGrid = useEd((s) => s.showGrid);
  const showFilmstrip = useEd((s) => s.showFilmstrip);
  const showInspector = useEd((s) => s.showInspector);
  const showNotes = useEd((s) => s.showNotes);
  const animPaneOpen = useEd((s) => s.animPaneOpen);
  const commentsOpen = useEd((s) => s.commentsOpen);
  const sorterOpen = useEd((s) => s.sorterOpen);
  const commentCount = useEd((s) => s.comments.length);
  const elementAnims = useEd((s) => s.elementAnims);
  const index = effectiveIndex(deck, { activeIdx });
  const slide = activeSlide(deck, { activeIdx });
  const minutes = useMemo(() => talkMinutes(deck), [deck]);
  const animated = (slide?.elements ?? []).filter((e) => {
    const a = elementAnims.get(e.id);
    return a !== undefined && a.effect !== "none";
  }).length;
  const set = api.store.setState;

  const commit = (text: string) => {
    const target = jumpTarget(text, deck.slides.length);
    if (target === null) set({ jumpText: String(index + 1) });
    else set({ activeIdx: target - 1, selectedId: null, jumpText: String(target) });
  };
  const zoomTo = (z: number) => set({ zoom: Math.round(z * 100) / 100 });

  return (
    <footer data-testid="slides-status-bar" className="vm-statusbar" style={{ display: "flex", alignItems: "center", gap: 8, padding: "3px 10px", fontSize: 12, borderTop: "1px solid var(--vm-border)", whiteSpace: "nowrap", overflow: "hidden" }}>
      <label style={{ display: "flex", alignItems: "center", gap: 4 }}>
        {t("slides.jumpLabel")}
        <input
          data-testid="slides-jump-input"
          className="vm-input"
          type="number"
          min={1}
          max={Math.max(1, deck.slides.length)}
          title={t("slides.jumpHint")}
          aria-label={t("slides.jumpHint")}
          value={jumpText}
          style={{ width: 52, padding: "1px 4px" }}
          onChange={(e) => set({ jumpText: e.target.value })}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              commit(e.currentTarget.value);
              e.currentTarget.blur();
            } else if (e.key === "Escape") {
              set({ jumpText: String(index + 1) });
              e.currentTarget.blur();
            }
          }}
          onBlur={(e) => commit(e.currentTarget.value)}
        />
        / {deck.slides.length}
      </label>
      <button
        type="button"
        className="vm-btn ghost"
        data-testid="slides-status-aspect-btn"
        title={t("slides.toggleAspectHint")}
        onClick={() => api.run(command(changeAspect(deck.aspect === "standard4x3" ? "widescreen16x9" : "standard4x3")))}
      >
        {deck.aspect === "standard4x3" ? "4:3" : "16:9"}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="slides-master-btn" title={t("slides.masterTitle")} onClick={() => set({ masterOpen: true })}>
        {deck.theme.name}
      </button>
      <span data-testid="slides-el-count">{t("slides.elementCount", { count: slide?.elements.length ?? 0 })}</span>
      <span data-testid="slides-talk-time" title={t("slides.talkTimeHint")}>
        {t("slides.talkTime", { mins: minutes })}
      </span>
      {/* Gives way in a narrow window, scrolling under the zoom, which stays at the right edge. */}
      <div className="vm-slides-status-tools" style={{ marginLeft: "auto", display: "flex", alignItems: "center", gap: 4, minWidth: 0, overflowX: "auto", scrollbarWidth: "none" }}>
        <button type="button" className="vm-btn ghost icon-only" data-testid="slides-audit-btn" title={t("slides.auditTitle")} aria-label={t("slides.auditTitle")} onClick={() => set({ auditOpen: true })}>
          <ShieldCheck size={13} />
        </button>
        <button type="button" className={`vm-btn ghost${animPaneOpen ? " active" : ""}`} aria-pressed={animPaneOpen} data-testid="slides-anim-pane-btn" title={t("slides.animPaneTitle")} aria-label={t("slides.animPaneTitle")} onClick={() => set({ animPaneOpen: !animPaneOpen })}>
          <Clapperboard size={13} />
          {animated > 0 && <span>{animated}</span>}
        </button>
        <button type="button" className={`vm-btn ghost${commentsOpen ? " active" : ""}`} aria-pressed={commentsOpen} data-testid="slides-comments-toggle" title={t("slides.commentsTitle")} aria-label={t("slides.commentsTitle")} onClick={() => set({ commentsOpen: !commentsOpen })}>
          <MessageSquare size={13} />
          {commentCount > 0 && <span>{commentCount}</span>}
        </button>
        <button type="button" className={`vm-btn ghost icon-only${showGrid ? " active" : ""}`} aria-pressed={showGrid} data-testid="slides-status-grid-btn" title={t("slides.grid")} onClick={() => set({ showGrid: !showGrid })}>
          <Grid3x3 size={13} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${showFilmstrip ? " active" : ""}`} aria-pressed={showFilmstrip} data-testid="slides-toggle-filmstrip-btn" title={t("slides.toggleFilmstrip")} onClick={() => set({ showFilmstrip: !showFilmstrip })}>
          <PanelLeft size={13} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${showInspector ? " active" : ""}`} aria-pressed={showInspector} data-testid="slides-toggle-inspector-btn" title={t("slides.toggleInspector")} onClick={() => set({ showInspector: !showInspector })}>
          <PanelRight size={13} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${showNotes ? " active" : ""}`} aria-pressed={showNotes} data-testid="slides-notes-toggle" title={t("slides.toggleNotes")} onClick={() => set({ showNotes: !showNotes })}>
          <NotebookPen size={13} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${!sorterOpen ? " active" : ""}`} aria-pressed={!sorterOpen} title={t("slides.normalView")} aria-label={t("slides.normalView")} data-testid="slides-normal-view-btn" onClick={() => set({ sorterOpen: false })}>
          <Square size={13} />
        </button>
        <button type="button" className={`vm-btn ghost icon-only${sorterOpen ? " active" : ""}`} aria-pressed={sorterOpen} title={t("slides.slideSorter")} aria-label={t("slides.slideSorter")} data-testid="slides-sorter-view-btn" onClick={() => set({ sorterOpen: true })}>
          <LayoutGrid size={13} />
        </button>
        <div style={{ position: "sticky", right: 0, flexShrink: 0, display: "flex", alignItems: "center", gap: 4, paddingLeft: 6, background: "var(--vm-surface)" }}>
        <button type="button" className="vm-btn ghost icon-only" data-testid="slides-zoom-out" onClick={() => zoomTo(Math.max(0.55, zoom - 0.1))}>
          −
        </button>
        <input
          type="range"
          min={55}
          max={145}
          step={5}
          aria-label={t("slides.zoomFit")}
          data-testid="slides-zoom-slider"
          value={Math.round(zoom * 100)}
          onChange={(e) => set({ zoom: Number(e.target.value) / 100 })}
          style={{ width: 90 }}
        />
        <button type="button" className="vm-btn ghost icon-only" data-testid="slides-zoom-in" onClick={() => zoomTo(Math.min(1.45, zoom + 0.1))}>
          +
        </button>
        <button type="button" className="vm-btn ghost" data-testid="slides-zoom-reset" onClick={() => set({ zoom: 1 })}>
          {Math.round(zoom * 100)}%
        </button>
        </div>
      </div>
    </footer>
  );
}
