// One element of a slide as a positioned box: its frame, content, badge and handles.
import { memo, type CSSProperties, type PointerEvent as ReactPointerEvent } from "react";
import type { SlideElement, SlideTheme } from "../../model";
import type { Corner } from "../ops/geometry";
import type { ElementAnim } from "../ops/types";
import { cssPaint, isImagePaint } from "../ops/css_paint";
import { isPolygonShape } from "../drawing/ShapeSvg";
import { presetOutline } from "../drawing/shape_presets";
import { ElementContent } from "./ElementContent";
import { textInsets } from "../ops/insets";
import { textVerticalAlign } from "../ops/table_cells";
import { lineHeightOf } from "../ops/paragraphs";
import { dashBorderStyle } from "../ops/stroke_dash";

export interface ElementFlags {
  primary: boolean;
  multi: boolean;
  locked: boolean;
  shadow: boolean;
  editing: boolean;
  heldBack: boolean;
  revealing: boolean;
}

export interface ElementHandlers {
  onPointerDown?: (e: ReactPointerEvent, element: SlideElement) => void;
  onHandleDown?: (e: ReactPointerEvent, element: SlideElement, handle: Corner | "rotate") => void;
  onClick?: (e: React.MouseEvent, element: SlideElement) => void;
  onDoubleClick?: (element: SlideElement) => void;
  onContextMenu?: (e: React.MouseEvent, element: SlideElement) => void;
  onText?: (id: string, text: string) => void;
  onTable?: (id: string, table: string[][], gesture?: string) => void;
  onEndEdit?: () => void;
}

interface Props {
  element: SlideElement;
  theme: SlideTheme;
  scale: number;
  interactive: boolean;
  flags: ElementFlags;
  anim: ElementAnim | undefined;
  handlers: ElementHandlers;
}

const num = (v: number, fallback = 0) => (Number.isFinite(v) ? v : fallback);

function frameStyle({ element: e, theme, scale, interactive, flags, anim }: Props): CSSProperties {
  const s = e.style;
  const polygon = e.kind === "shape" && (isPolygonShape(e.shape) || presetOutline(e) !== null);
  const selected = flags.primary || flags.multi;
  const transforms: string[] = [];
  if (num(e.rotationDeg) !== 0) transforms.push(`rotate(${num(e.rotationDeg)}deg)`);
  if (flags.heldBack && anim?.effect === "flyUp") transforms.push("translateY(28px)");
  if (flags.heldBack && anim?.effect === "zoom") transforms.push("scale(0.84)");
  let border: string;
  if (polygon) border = flags.primary ? "1.5px dashed #38bdf8" : "none";
  else if (s.stroke !== null) {
    const width = Math.max(1, (num(s.strokeWidthPt) || 1) * scale);
    border = `${width}px ${dashBorderStyle(s.strokeDash) ?? "solid"} ${cssPaint(s.stroke) ?? cssPaint(theme.primary) ?? "#38bdf8"}`;
  } else border = flags.primary ? "1.5px dashed #38bdf8" : "1px solid transparent";
  const radius =
    e.kind === "shape" && e.shape === "ellipse"
      ? "50%"
      : `${(e.kind === "shape" && e.shape === "roundedRect" ? num(s.cornerRadiusPt) || 10 : num(s.cornerRadiusPt)) * scale}px`;
  const own = polygon || e.kind === "chart" ? { left: 4, top: 4, right: 4, bottom: 4 } : { left: 12, top: 8, right: 12, bottom: 8 };
  const inset = e.kind === "chart" ? own : textInsets(s, own);
  const pad = `${inset.top * scale}px ${inset.right * scale}px ${inset.bottom * scale}px ${inset.left * scale}px`;
  const justify = s.align === "center" ? "center" : s.align === "right" ? "flex-end" : "flex-start";
  return {
    position: "absolute",
    left: num(e.xPt) * scale,
    top: num(e.yPt) * scale,
    // Unwrapped text widens its box and growing boxes lengthen with their text; neither shrinks.
    ...(s.noWrap ? { width: "max-content", minWidth: Math.max(0, num(e.widthPt)) * scale } : { width: Math.max(0, num(e.widthPt)) * scale }),
    ...(s.autoGrow || s.noWrap ? { height: "auto", minHeight: Math.max(0, num(e.heightPt)) * scale } : { height: Math.max(0, num(e.heightPt)) * scale }),
    boxSizing: "border-box",
    opacity: flags.heldBack ? 0 : num(s.opacity, 1),
    transform: transforms.length > 0 ? transforms.join(" ") : undefined,
    transition: flags.revealing ? "opacity 320ms cubic-bezier(0.22, 1, 0.36, 1), transform 340ms cubic-bezier(0.22, 1, 0.36, 1)" : undefined,
    pointerEvents: flags.heldBack ? "none" : undefined,
    background: polygon ? "transparent" : cssPaint(s.fill) ?? "transparent",
    // A picture fill stretches over the box, as the file's shape shows it.
    backgroundSize: !polygon && s.fill !== null && isImagePaint(s.fill) ? "100% 100%" : undefined,
    border,
    borderRadius: radius,
    boxShadow: flags.shadow && !polygon ? "0 10px 26px rgba(0, 0, 0, 0.32)" : undefined,
    filter: flags.shadow && polygon ? "drop-shadow(0 8px 14px rgba(0, 0, 0, 0.34))" : undefined,
    outline: selected ? (flags.locked ? "2px dashed #f59e0b" : "2px solid rgba(56, 189, 248, 0.72)") : undefined,
    padding: pad,
    color: cssPaint(s.textColor) ?? cssPaint(theme.textPrimary) ?? "#f1f5f9",
    fontSize: Math.max(7, num(s.fontSizePt, 20) * scale),
    fontWeight: s.bold ? 700 : 400,
    fontStyle: s.italic ? "italic" : undefined,
    textTransform: s.allCaps ? "uppercase" : undefined,
    textAlign: s.align,
    lineHeight: lineHeightOf(e),
    whiteSpace: s.noWrap ? "pre" : "pre-wrap",
    overflowWrap: s.noWrap ? "normal" : "break-word",
    display: "flex",
    alignItems: { top: "flex-start", middle: "center", bottom: "flex-end" }[textVerticalAlign(e)],
    justifyContent: justify,
    cursor: interactive ? (flags.locked ? "not-allowed" : flags.editing ? "text" : "move") : "default",
    overflow: flags.primary ? "visible" : "hidden",
  };
}

const HANDLE: CSSProperties = {
  position: "absolute",
  width: 10,
  height: 10,
  borderRadius: 2,
  background: "#38bdf8",
  border: "1.5px solid #fff",
  boxSizing: "border-box",
  transform: "translate(-50%, -50%)",
  zIndex: 3,
};

const CORNERS: Record<Corner, CSSProperties> = {
  nw: { left: 0, top: 0, cursor: "nwse-resize" },
  ne: { left: "100%", top: 0, cursor: "nesw-resize" },
  sw: { left: 0, top: "100%", cursor: "nesw-resize" },
  se: { left: "100%", top: "100%", cursor: "nwse-resize" },
};

function Handles({ element, handlers }: { element: SlideElement; handlers: ElementHandlers }) {
  return (
    <>
      <div style={{ position: "absolute", left: "50%", top: -18, width: 1.5, height: 18, background: "#38bdf8", transform: "translateX(-50%)", pointerEvents: "none" }} />
      <div
        data-testid="slide-rotate-handle"
        title="Rotate"
        onPointerDown={(e) => handlers.onHandleDown?.(e, element, "rotate")}
        style={{ ...HANDLE, left: "50%", top: -30, width: 12, height: 12, borderRadius: "50%", border: "2px solid #fff", cursor: "grab" }}
      />
      {(Object.keys(CORNERS) as Corner[]).map((c) => (
        <div key={c} data-testid={`slide-resize-${c}`} onPointerDown={(e) => handlers.onHandleDown?.(e, element, c)} style={{ ...HANDLE, ...CORNERS[c] }} />
      ))}
    </>
  );
}

export const ElementBox = memo(function ElementBox(props: Props) {
  const { element, interactive, flags, anim, handlers } = props;
  const data: Record<string, string | undefined> = {
    "data-dashed": element.style.strokeDash ? "true" : undefined,
    "data-flipped-h": element.style.flipH ? "true" : undefined,
    "data-flipped-v": element.style.flipV ? "true" : undefined,
  };
  if (interactive) {
    data["data-testid"] = `slide-el-${element.id}`;
    if (flags.multi) data["data-multi-selected"] = "true";
  }
  return (
    <div
      {...data}
      style={frameStyle(props)}
      onPointerDown={interactive ? (e) => handlers.onPointerDown?.(e, element) : undefined}
      onClick={interactive ? (e) => handlers.onClick?.(e, element) : undefined}
      onDoubleClick={interactive ? () => handlers.onDoubleClick?.(element) : undefined}
      onContextMenu={interactive ? (e) => handlers.onContextMenu?.(e, element) : undefined}
    >
      <ElementContent {...props} />
      {interactive && anim !== undefined && anim.effect !== "none" && (
        <span
          data-testid={`slide-el-anim-badge-${element.id}`}
          style={{
            position: "absolute",
            left: -6,
            top: -10,
            background: "#0e6785",
            color: "#fff",
            fontWeight: 700,
            fontSize: 9.5,
            borderRadius: 999,
            border: "1.5px solid #fff",
            padding: "0 5px",
            lineHeight: "14px",
            pointerEvents: "none",
          }}
        >
          {`▶ ${anim.order}`}
        </span>
      )}
      {interactive && flags.primary && !flags.locked && !flags.editing && <Handles element={element} handlers={handlers} />}
    </div>
  );
}, sameBox);

function sameBox(a: Props, b: Props): boolean {
  if (a.element !== b.element || a.theme !== b.theme || a.scale !== b.scale || a.interactive !== b.interactive) return false;
  if (a.anim !== b.anim || a.handlers !== b.handlers) return false;
  const fa = a.flags as unknown as Record<string, boolean>;
  const fb = b.flags as unknown as Record<string, boolean>;
  for (const k in fa) if (fa[k] !== fb[k]) return false;
  return true;
}
