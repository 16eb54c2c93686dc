// Draws one slide at a scale (screen pixels per point). Interactive on the stage, where it also
// selects, drags with grid and guides, resizes, rotates and edits text; passive everywhere else.
import { memo, useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from "react";
import type { Slide, SlideElement, SlideTheme } from "../../model";
import { cssPaint, isImagePaint, paintTile } from "../ops/css_paint";
import { moveTo, resizeTo, rotationAt, type Corner } from "../ops/geometry";
import type { ElementAnim } from "../ops/types";
import { carryParagraphs } from "../ops/paragraphs";
import { isStarterText } from "../ops/insert";
import { useTranslation } from "react-i18next";
import { InputSink } from "../../frame/InputSink";
import { dragClick } from "../../util/drag_click";
import { ElementBox, type ElementFlags, type ElementHandlers } from "./ElementBox";

export interface SlideCanvasProps {
  slide: Slide;
  theme: SlideTheme;
  widthPt: number;
  heightPt: number;
  scale: number;
  interactive?: boolean;
  selectedId?: string | null;
  selectedIds?: ReadonlySet<string>;
  lockedIds?: ReadonlySet<string>;
  shadowIds?: ReadonlySet<string>;
  elementAnims?: ReadonlyMap<string, ElementAnim>;
  presenterRevealOrder?: number;
  /** `gesture` names the pointer gesture or typing run the change belongs to. */
  onSelect?: (id: string | null, additive?: boolean) => void;
  onUpdateElement?: (id: string, patch: Partial<SlideElement>, gesture?: string) => void;
  onElementContextMenu?: (e: React.MouseEvent, element: SlideElement) => void;
  onCanvasContextMenu?: (e: React.MouseEvent) => void;
  slideNumberLabel?: string;
  footerText?: string | null;
  showGrid?: boolean;
}

type PointerOp =
  | { mode: "move"; id: string; startX: number; startY: number; origX: number; origY: number; w: number; h: number; gesture: string }
  | { mode: "resize"; corner: Corner; id: string; startX: number; startY: number; origX: number; origY: number; origW: number; origH: number; gesture: string }
  | { mode: "rotate"; id: string; centerX: number; centerY: number; gesture: string };

const NONE: ReadonlySet<string> = new Set();
const NO_ANIMS: ReadonlyMap<string, ElementAnim> = new Map();
let gestureSerial = 0;

function background(slide: Slide, theme: SlideTheme, grid: boolean, scale: number): CSSProperties {
  const value = cssPaint(slide.background) ?? cssPaint(theme.background) ?? "#0b192c";
  const dots = "radial-gradient(circle, rgba(148, 163, 184, 0.35) 1px, transparent 1px)";
  const step = `${24 * scale}px ${24 * scale}px`;
  if (isImagePaint(value)) {
    const tile = paintTile(value);
    const size = tile === null ? "cover" : `${tile.w * scale}px ${tile.h * scale}px`;
    const position = tile === null ? "center" : "0 0";
    const repeat = tile === null ? "no-repeat" : "repeat";
    return grid
      ? { backgroundImage: `${dots}, ${value}`, backgroundSize: `${step}, ${size}`, backgroundPosition: `0 0, ${position}`, backgroundRepeat: `repeat, ${repeat}` }
      : { backgroundImage: value, backgroundSize: size, backgroundPosition: position, backgroundRepeat: repeat };
  }
  if (!grid) return { background: value };
  if (value.startsWith("linear-gradient")) return { backgroundImage: `${dots}, ${value}`, backgroundSize: `${step}, 100% 100%` };
  return { backgroundColor: value, backgroundImage: dots, backgroundSize: step };
}

// Pictures and shapes a slide shows from its layout or master page: drawn beneath the rest, never picked.
const fromDesign = (e: SlideElement) => e.id.startsWith("design-");

function ordered(elements: readonly SlideElement[]): SlideElement[] {
  // Equal stacking values keep their list order: the sort is stable.
  return [...elements].sort((a, b) => (a.zIndex || 0) - (b.zIndex || 0));
}

/** Elements whose text the canvas edits in place. */
function holdsText(element: SlideElement): boolean {
  return element.kind === "textBox" || (element.kind === "shape" && element.shape !== "line");
}

export const SlideCanvas = memo(function SlideCanvas(props: SlideCanvasProps) {
  const { slide, theme, widthPt, heightPt, scale, interactive = false } = props;
  const selectedIds = props.selectedIds ?? NONE;
  const lockedIds = props.lockedIds ?? NONE;
  const anims = props.elementAnims ?? NO_ANIMS;
  const [editingId, setEditingId] = useState<string | null>(null);
  const [guides, setGuides] = useState<{ x?: number; y?: number } | null>(null);
  const op = useRef<PointerOp | null>(null);
  const latest = useRef(props);
  latest.current = props;
  const editSerial = useRef(0);
  const sinkRef = useRef<HTMLTextAreaElement>(null);
  const [drag] = useState(dragClick);
  const { t } = useTranslation();

  const sorted = useMemo(() => ordered(slide.elements), [slide.elements]);
  const w = Number.isFinite(widthPt) && widthPt > 0 ? widthPt : 960;
  const h = Number.isFinite(heightPt) && heightPt > 0 ? heightPt : 540;

  const handlers = useMemo<ElementHandlers>(() => {
    const p = () => latest.current;
    return {
      onPointerDown(e: ReactPointerEvent, element: SlideElement) {
        if (e.button !== 0) return;
        e.stopPropagation();
        const cur = p();
        if (element.id === editingRef.current) return;
        if (e.shiftKey) {
          cur.onSelect?.(element.id, true);
          return;
        }
        cur.onSelect?.(element.id, false);
        if (cur.lockedIds?.has(element.id)) return;
        (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
        drag.holdSelection();
        op.current = {
          mode: "move",
          id: element.id,
          startX: e.clientX,
          startY: e.clientY,
          origX: element.xPt,
          origY: element.yPt,
          w: element.widthPt,
          h: element.heightPt,
          gesture: `move-${++gestureSerial}`,
        };
      },
      onHandleDown(e, element, handle) {
        e.stopPropagation();
        (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
        drag.holdSelection();
        const gesture = `${handle}-${++gestureSerial}`;
        if (handle === "rotate") {
          const box = (e.currentTarget as HTMLElement).parentElement!.getBoundingClientRect();
          op.current = { mode: "rotate", id: element.id, centerX: box.left + box.width / 2, centerY: box.top + box.height / 2, gesture };
        } else {
          op.current = {
            mode: "resize",
            corner: handle,
            id: element.id,
            startX: e.clientX,
            startY: e.clientY,
            origX: element.xPt,
            origY: element.yPt,
            origW: element.widthPt,
            origH: element.heightPt,
            gesture,
          };
        }
      },
      onClick(e, element) {
        e.stopPropagation();
        if (!e.shiftKey) p().onSelect?.(element.id, false);
        // Typing now goes to the selected element's text.
        if (element.id !== editingRef.current) sinkRef.current?.focus({ preventScroll: true });
      },
      onDoubleClick(element) {
        const cur = p();
        cur.onSelect?.(element.id, false);
        if (cur.lockedIds?.has(element.id)) return;
        if (holdsText(element)) {
          editSerial.current++;
          setEditingId(element.id);
        }
      },
      onContextMenu(e, element) {
        e.preventDefault();
        e.stopPropagation();
        const cur = p();
        cur.onSelect?.(element.id, false);
        cur.onElementContextMenu?.(e, element);
      },
      onText(id, text) {
        const element = p().slide.elements.find((e) => e.id === id);
        const paragraphs = element ? carryParagraphs(element.text ?? "", text, element.paragraphs) : undefined;
        p().onUpdateElement?.(id, paragraphs === undefined || paragraphs === element?.paragraphs ? { text } : { text, paragraphs }, `text-${id}-${editSerial.current}`);
      },
      onTable(id, table, gesture) {
        p().onUpdateElement?.(id, { table }, gesture);
      },
      onEndEdit() {
        setEditingId(null);
      },
    };
  }, [drag]);
  const editingRef = useRef<string | null>(null);
  editingRef.current = editingId;

  // A text box just inserted takes the keyboard at once: typing replaces its starter text
  // without a double-click first.
  const knownIds = useRef<{ slide: string; ids: ReadonlySet<string> } | null>(null);
  useEffect(() => {
    const before = knownIds.current;
    knownIds.current = { slide: slide.id, ids: new Set(slide.elements.map((e) => e.id)) };
    const id = props.selectedId;
    if (!interactive || before === null || before.slide !== slide.id || !id || before.ids.has(id)) return;
    const element = slide.elements.find((e) => e.id === id);
    if (element?.kind !== "textBox" || !isStarterText(element.text) || props.lockedIds?.has(id)) return;
    sinkRef.current?.focus({ preventScroll: true });
  }, [slide, props.selectedId, props.lockedIds, interactive]);

  /** Text typed with an element selected starts its editing, the typed text already in. */
  const typeInto = (text: string) => {
    const cur = latest.current;
    const element = cur.slide.elements.find((e) => e.id === cur.selectedId);
    if (element === undefined || editingRef.current !== null || cur.lockedIds?.has(element.id) || !holdsText(element)) return;
    editSerial.current++;
    const start = isStarterText(element.text) ? "" : (element.text ?? "");
    cur.onUpdateElement?.(element.id, { text: start + text }, `text-${element.id}-${editSerial.current}`);
    setEditingId(element.id);
  };
  const selected = interactive && editingId === null ? slide.elements.find((e) => e.id === props.selectedId) : undefined;

  const onPointerMove = useCallback(
    (e: ReactPointerEvent) => {
      const current = op.current;
      const cur = latest.current;
      if (current === null || cur.onUpdateElement === undefined) return;
      if (current.mode === "rotate") {
        cur.onUpdateElement(current.id, { rotationDeg: rotationAt(e.clientX, e.clientY, current.centerX, current.centerY, e.shiftKey) }, current.gesture);
        return;
      }
      const dx = (e.clientX - current.startX) / cur.scale;
      const dy = (e.clientY - current.startY) / cur.scale;
      if (current.mode === "resize") {
        cur.onUpdateElement(current.id, resizeTo(current, dx, dy, w, h), current.gesture);
        return;
      }
      const to = moveTo(current, dx, dy, cur.slide.elements, w, h, cur.showGrid === true);
      setGuides(to.guideX !== undefined || to.guideY !== undefined ? { x: to.guideX, y: to.guideY } : null);
      cur.onUpdateElement(current.id, { xPt: to.x, yPt: to.y }, current.gesture);
    },
    [w, h],
  );

  const endPointer = useCallback(() => {
    op.current = null;
    drag.release();
    setGuides(null);
  }, [drag]);

  const boxStyle: CSSProperties = {
    position: "relative",
    width: w * scale,
    height: h * scale,
    flex: "0 0 auto",
    borderRadius: interactive ? 8 : 4,
    boxShadow: "0 14px 36px rgba(0, 0, 0, 0.28)",
    overflow: interactive ? "visible" : "hidden",
    userSelect: editingId !== null ? "text" : "none",
    ...background(slide, theme, interactive && props.showGrid === true, scale),
  };
  const muted = cssPaint(theme.textMuted) ?? "#94a3b8";
  const footer = props.footerText?.trim() ?? "";

  return (
    <div
      style={boxStyle}
      data-testid={interactive ? "slides-active-canvas" : undefined}
      data-has-bg-image={isImagePaint(cssPaint(slide.background) ?? "") ? "true" : undefined}
      onPointerDownCapture={interactive ? (e) => drag.press(e) : undefined}
      onPointerMove={interactive ? onPointerMove : undefined}
      onPointerUp={interactive ? endPointer : undefined}
      onPointerCancel={interactive ? endPointer : undefined}
      onClick={
        interactive
          ? (e) => {
              // The click that ends dragging, resizing or turning an element is not on the empty slide.
              if (drag.endsDrag(e)) return;
              props.onSelect?.(null);
              setEditingId(null);
            }
          : undefined
      }
      onContextMenu={
        interactive
          ? (e) => {
              e.preventDefault();
              props.onSelect?.(null);
              props.onCanvasContextMenu?.(e);
            }
          : undefined
      }
    >
      {sorted.map((element, i) => {
        const anim = anims.get(element.id);
        const animated = anim !== undefined && anim.effect !== "none";
        const reveal = !interactive && props.presenterRevealOrder !== undefined && animated;
        const flags: ElementFlags = {
          primary: interactive && element.id === props.selectedId,
          multi: interactive && selectedIds.has(element.id),
          locked: interactive && lockedIds.has(element.id),
          shadow: props.shadowIds?.has(element.id) === true,
          editing: interactive && editingId === element.id && !lockedIds.has(element.id),
          heldBack: reveal && (anim!.order || 1) > props.presenterRevealOrder!,
          revealing: reveal,
        };
        return (
          <ElementBox
            // Ids may repeat in decks from files; the position keeps React's keys apart.
            key={`${element.id}\u0000${i}`}
            element={element}
            theme={theme}
            scale={scale}
            interactive={interactive && !fromDesign(element)}
            flags={flags}
            anim={anim}
            handlers={handlers}
          />
        );
      })}
      {selected !== undefined && (
        <InputSink
          sinkRef={sinkRef}
          testId="slides-input-sink"
          label={t("slides.textSection")}
          rect={{ x: selected.xPt * scale, y: selected.yPt * scale, w: selected.widthPt * scale, h: Math.min(selected.heightPt * scale, 40) }}
          onText={typeInto}
        />
      )}
      {guides?.x !== undefined && <div data-testid="slide-guide-x" style={{ position: "absolute", left: guides.x * scale, top: 0, bottom: 0, width: 1, background: "#38bdf8", pointerEvents: "none" }} />}
      {guides?.y !== undefined && <div data-testid="slide-guide-y" style={{ position: "absolute", top: guides.y * scale, left: 0, right: 0, height: 1, background: "#38bdf8", pointerEvents: "none" }} />}
      {footer !== "" && (
        <div
          data-testid={interactive ? "slide-footer-badge" : undefined}
          style={{ position: "absolute", left: Math.max(4, 16 * scale), bottom: Math.max(3, 10 * scale), fontSize: Math.max(7, 11 * scale), fontWeight: 500, color: muted, pointerEvents: "none" }}
        >
          {footer}
        </div>
      )}
      {props.slideNumberLabel && (
        <div
          data-testid={interactive ? "slide-number-badge" : undefined}
          style={{ position: "absolute", right: Math.max(4, 16 * scale), bottom: Math.max(3, 10 * scale), fontSize: Math.max(7, 12 * scale), fontWeight: 600, color: muted, pointerEvents: "none" }}
        >
          {props.slideNumberLabel}
        </div>
      )}
    </div>
  );
});
