// The stage: the multi-selection bar, the active slide drawn large and interactive, and the notes.
import { useCallback, useEffect, useRef } from "react";
import { Plus } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Presentation, SlideElement } from "../../model";
import { SlideCanvas } from "../canvas/SlideCanvas";
import { activeSlide, effectiveIndex } from "../ops/deck";
import { select, updateElement } from "../ops/selection";
import { addSlide } from "../ops/slide_ops";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "./editor_context";
import { MultiSelectionBar } from "./MultiSelectionBar";
import { NotesPanel } from "./NotesPanel";
import { zoomOnCtrlWheel } from "../../util/wheel";

export function Stage({ presentation: deck }: { presentation: Presentation }) {
  const { t } = useTranslation();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const selectedId = useEd((s) => s.selectedId);
  const selectedIds = useEd((s) => s.selectedIds);
  const lockedIds = useEd((s) => s.lockedIds);
  const shadowIds = useEd((s) => s.shadowIds);
  const elementAnims = useEd((s) => s.elementAnims);
  const showGrid = useEd((s) => s.showGrid);
  const zoom = useEd((s) => s.zoom);
  const painter = useEd((s) => s.formatPainter !== null);
  const previewCounter = useEd((s) => s.previewCounter);
  const showNotes = useEd((s) => s.showNotes);

  const onSelect = useCallback((id: string | null, additive = false) => api.apply(select(api.deck(), api.store.getState(), id, additive)), [api]);
  const onUpdateElement = useCallback(
    (id: string, patch: Partial<SlideElement>, gesture?: string) =>
      api.apply({ deck: updateElement(api.deck(), api.store.getState(), id, patch) }, gesture),
    [api],
  );
  const onElementMenu = useCallback(
    (e: React.MouseEvent, element: SlideElement) => api.store.setState({ canvasMenu: null, elementMenu: { x: e.clientX, y: e.clientY, elementId: element.id } }),
    [api],
  );
  const onCanvasMenu = useCallback((e: React.MouseEvent) => api.store.setState({ elementMenu: null, canvasMenu: { x: e.clientX, y: e.clientY } }), [api]);

  // Ctrl+wheel over the stage zooms the slide, in the status bar's steps and bounds.
  const areaRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const area = areaRef.current;
    if (!area) return;
    return zoomOnCtrlWheel(area, (step) =>
      api.store.setState((s) => ({ zoom: Math.round(Math.min(1.45, Math.max(0.55, s.zoom + step * 0.1)) * 100) / 100 })),
    );
  }, [api]);

  const slide = activeSlide(deck, { activeIdx });
  const index = effectiveIndex(deck, { activeIdx });
  const scale = Math.round(0.7 * zoom * 1000) / 1000;
  const transitionClass = previewCounter > 0 && slide && slide.transition !== "none" ? `vm-transition-${slide.transition}` : undefined;

  return (
    <div className="vm-slides-stage-wrap">
      {selectedIds.size >= 2 && <MultiSelectionBar />}
      <div ref={areaRef} className="vm-slides-canvas-area" style={{ cursor: painter ? "copy" : undefined, justifyContent: "flex-start", alignItems: "flex-start", minWidth: 0, minHeight: 0 }}>
        {slide === undefined ? (
          <div data-testid="slides-empty-stage" style={{ margin: "auto", display: "flex", flexDirection: "column", alignItems: "center", gap: 12, color: "var(--vm-fg-muted)" }}>
            <span>{t("slides.noSlides")}</span>
            <button type="button" className="vm-btn primary" data-testid="slides-empty-new-slide" onClick={() => api.run(command(addSlide))}>
              <Plus size={14} /> {t("slides.newSlide")}
            </button>
          </div>
        ) : (
          <div key={`${slide.id}\u0000${previewCounter}`} className={transitionClass} style={{ margin: "auto" }}>
            <SlideCanvas
              slide={slide}
              theme={deck.theme}
              widthPt={deck.widthPt}
              heightPt={deck.heightPt}
              scale={scale}
              interactive
              selectedId={selectedId}
              selectedIds={selectedIds}
              lockedIds={lockedIds}
              shadowIds={shadowIds}
              elementAnims={elementAnims}
              onSelect={onSelect}
              onUpdateElement={onUpdateElement}
              onElementContextMenu={onElementMenu}
              onCanvasContextMenu={onCanvasMenu}
              slideNumberLabel={deck.showSlideNumbers ? `${index + 1} / ${deck.slides.length}` : undefined}
              footerText={deck.footerText}
              showGrid={showGrid}
            />
          </div>
        )}
      </div>
      {showNotes && slide !== undefined && <NotesPanel presentation={deck} />}
    </div>
  );
}
