// The panel at the right: the slide's title, background and layers, or the selected element's format.
import { ArrowDown, ArrowUp, Lock, Trash2, Unlock } from "lucide-react";
import type { Presentation } from "../../model";
import { reorderLayer, toggleLock, unlockAll } from "../ops/arrange";
import { deleteOne } from "../ops/clipboard";
import { colorField } from "../ops/css_paint";
import { activeSlide, findElement } from "../ops/deck";
import { setSlideTitle } from "../ops/slide_ops";
import { layerName } from "../ops/text";
import { setSlideBackground } from "../ops/themes";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { ElementSections } from "./ElementSections";
import { Section, useTypingRun } from "./fields";
import { useTexts } from "../frame/use_texts";

function SlideMode({ deck }: { deck: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const lockedIds = useEd((s) => s.lockedIds);
  const titleRun = useTypingRun();
  const bgRun = useTypingRun();
  const slide = activeSlide(deck, { activeIdx });
  if (!slide) return null;
  const layers = slide.elements.map((e, i) => ({ e, i })).sort((a, b) => b.e.zIndex - a.e.zIndex || a.i - b.i);
  const anyLocked = slide.elements.some((e) => lockedIds.has(e.id));
  return (
    <>
      <Section title={t("slides.slideTitleLabel")}>
        <input
          className="vm-input"
          data-testid="slides-inspector-title-input"
          aria-label={t("slides.slideTitleLabel")}
          value={slide.title}
          onFocus={titleRun.onFocus}
          onBlur={titleRun.onBlur}
          onChange={(e) => api.run(command(setSlideTitle(e.target.value)), titleRun.gesture())}
        />
        <label style={{ display: "flex", alignItems: "center", gap: 6, fontSize: 12 }}>
          {t("slides.slideBackground")}
          <input
            type="color"
            data-testid="slides-inspector-bg-input"
            value={colorField(slide.background ?? deck.theme.background, "#000000")}
            onChange={(e) => api.run(command(setSlideBackground(e.target.value)), bgRun.gesture())} onFocus={bgRun.onFocus} onBlur={bgRun.onBlur}
          />
          {slide.background !== null && (
            <button type="button" className="vm-btn ghost" data-testid="slides-inspector-bg-reset" onClick={() => api.run(command(setSlideBackground(null)))}>
              {t("slides.resetBg")}
            </button>
          )}
        </label>
      </Section>
      <Section title={`${t("slides.layersTitle")} (${slide.elements.length})`}>
        {anyLocked && (
          <button type="button" className="vm-btn ghost" data-testid="slides-unlock-all-btn" onClick={() => api.run(command(unlockAll))}>
            {t("slides.unlockAll")}
          </button>
        )}
        {slide.elements.length === 0 ? (
          <div style={{ fontSize: 12, color: "var(--vm-fg-muted)" }}>{t("slides.noSelection")}</div>
        ) : (
          <div data-testid="slides-layers-list" style={{ display: "flex", flexDirection: "column", gap: 2 }}>
            {layers.map(({ e, i }, row) => {
              const locked = lockedIds.has(e.id);
              return (
                <div key={`${e.id}\u0000${i}`} data-testid="slides-layer-item" style={{ display: "flex", alignItems: "center", gap: 2, fontSize: 12 }}>
                  <button type="button" className="vm-btn ghost" style={{ flex: 1, minWidth: 0, justifyContent: "flex-start", overflow: "hidden" }} onClick={() => api.store.setState({ selectedId: e.id })}>
                    <span style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{layerName(e, (k) => t(k))}</span>
                    <span style={{ marginLeft: "auto", color: "var(--vm-fg-muted)" }}>z{e.zIndex}</span>
                  </button>
                  <button type="button" className="vm-btn ghost icon-only" data-testid="slides-layer-up-btn" title={t("slides.layerMoveUp")} disabled={row === 0} onClick={() => api.run(command(reorderLayer(e.id, "up")))}>
                    <ArrowUp size={12} />
                  </button>
                  <button type="button" className="vm-btn ghost icon-only" data-testid="slides-layer-down-btn" title={t("slides.layerMoveDown")} disabled={row === layers.length - 1} onClick={() => api.run(command(reorderLayer(e.id, "down")))}>
                    <ArrowDown size={12} />
                  </button>
                  <button type="button" className={`vm-btn ghost icon-only${locked ? " active" : ""}`} aria-pressed={locked} data-testid="slides-layer-lock-btn" title={t(locked ? "slides.unlockElement" : "slides.lockElement")} onClick={() => api.run(command(toggleLock(e.id)))}>
                    {locked ? <Lock size={12} /> : <Unlock size={12} />}
                  </button>
                  {!locked && (
                    <button type="button" className="vm-btn ghost icon-only danger" data-testid="slides-layer-delete-btn" title={t("slides.deleteEl")} onClick={() => api.run(command(deleteOne(e.id)))}>
                      <Trash2 size={12} />
                    </button>
                  )}
                </div>
              );
            })}
          </div>
        )}
      </Section>
    </>
  );
}

export function ElementInspector({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const activeIdx = useEd((s) => s.activeIdx);
  const selectedId = useEd((s) => s.selectedId);
  const selected = findElement(activeSlide(deck, { activeIdx }), selectedId);
  return (
    <aside
      data-testid="slides-inspector"
      aria-label={t("slides.inspector")}
      style={{ width: 256, flex: "0 0 256px", overflowY: "auto", borderLeft: "1px solid var(--vm-border)", background: "var(--vm-surface)", padding: 10, display: "flex", flexDirection: "column", gap: 10 }}
    >
      <h3 style={{ margin: 0, fontSize: 13 }}>{t("slides.inspector")}</h3>
      {selected ? <ElementSections deck={deck} element={selected} /> : <SlideMode deck={deck} />}
    </aside>
  );
}
