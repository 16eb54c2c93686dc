// Annotations drawn over the current page: boxes by display class, drag and resize, and the ink
// layer. Stored geometry is the upright page's; the overlay turns it with the view.
import { useEffect, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { PdfAnnotation } from "../../model";
import { annotationClass, dragInView, headerFooterAlign, shownText, type AnnotationClass } from "../ops/annotations";
import { boxToView, pointFromView, pointToView } from "../ops/page_space";
import type { DrawnBox } from "../state/view_store";

interface Props {
  annotations: readonly PdfAnnotation[];
  pageIndex: number;
  rotation: number;
  inkMode: boolean;
  inkColor: string;
  /** `sameStep` for every move of a drag after its first: one drag is one undo step. */
  onMove: (id: string, patch: Partial<PdfAnnotation>, sameStep: boolean) => void;
  onInk: (points: [number, number][]) => void;
  /** The note or text box open for typing, and the calls that type into it and open or close it. */
  editingId?: string | null;
  onText?: (id: string, text: string) => void;
  onEdit?: (id: string | null) => void;
  /** The box drawn with Shift and a drag, on this page or another; null when none. */
  drawnBox?: DrawnBox | null;
  onDrawBox?: (box: DrawnBox | null) => void;
}

const TYPED = new Set<AnnotationClass>(["stickyNote", "textBox"]);

const TEST_IDS: Partial<Record<AnnotationClass, string>> = {
  redaction: "pdf-redaction-box",
  watermark: "pdf-watermark-overlay",
  bates: "pdf-bates-overlay",
  headerFooter: "pdf-hf-overlay",
  pageNumber: "pdf-pagenum-overlay",
  textStamp: "pdf-rubber-stamp",
};

const NO_HANDLE = new Set<AnnotationClass>(["watermark", "bates", "pageNumber", "headerFooter", "seal"]);

function boxStyle(a: PdfAnnotation, cls: AnnotationClass): CSSProperties {
  const s: CSSProperties = { padding: 8, borderRadius: 6 };
  switch (cls) {
    case "watermark":
      return { color: "rgba(100, 116, 139, 0.28)", fontSize: 44, fontWeight: 800, letterSpacing: "0.18em", textAlign: "center", transform: "rotate(-32deg)", pointerEvents: "none", borderRadius: 6 };
    case "bates":
    case "pageNumber":
      return { color: "#475569", fontSize: 11, fontWeight: 600, textAlign: "right", borderRadius: 6 };
    case "headerFooter":
      return { color: "#475569", fontSize: 11, fontWeight: 600, textAlign: headerFooterAlign(a.text ?? ""), borderRadius: 6 };
    case "imageStamp":
      return { border: "1px dashed rgba(14, 103, 133, 0.45)", borderRadius: 6 };
    case "redaction":
      return { background: a.color, border: "1px solid rgba(239, 68, 68, 0.7)", borderRadius: 2 };
    case "highlight":
      return { background: a.color, borderRadius: 6 };
    case "seal":
      return { ...s, background: "rgba(13, 138, 120, 0.08)", border: "2px solid #0d8a78" };
    case "textStamp":
      return { ...s, background: "rgba(255, 255, 255, 0.85)", border: `2.5px solid ${a.color}`, color: a.color, fontSize: 14, fontWeight: 800, letterSpacing: "0.08em", textAlign: "center", transform: "rotate(-4deg)" };
    case "textBox":
      return { ...s, background: "rgba(255, 255, 255, 0.92)", border: `1.5px dashed ${a.color}`, color: "#0f2238", fontSize: 11 };
    default:
      return { ...s, background: a.color || "#fef9c3", border: "1px solid #d97706", color: "#0f2238", fontSize: 11 };
  }
}

export function AnnotationOverlay(p: Props) {
  const { t } = useTranslation();
  const layerRef = useRef<HTMLDivElement>(null);
  const [stroke, setStroke] = useState<[number, number][] | null>(null);
  const onPage = p.annotations.filter((a) => a.pageIndex === p.pageIndex);

  const fraction = (e: { clientX: number; clientY: number }): [number, number] => {
    const r = layerRef.current?.getBoundingClientRect();
    if (!r || r.width === 0 || r.height === 0) return [0, 0];
    const view: [number, number] = [(e.clientX - r.left) / r.width, (e.clientY - r.top) / r.height];
    const [x, y] = pointFromView([Math.min(Math.max(view[0], 0), 1), Math.min(Math.max(view[1], 0), 1)], p.rotation);
    return [Math.round(x * 10000) / 10000, Math.round(y * 10000) / 10000];
  };

  const startDrag = (e: ReactPointerEvent, a: PdfAnnotation, mode: "move" | "resize") => {
    if (p.inkMode) return;
    e.preventDefault();
    e.stopPropagation();
    const r = layerRef.current?.getBoundingClientRect();
    if (!r) return;
    const sx = e.clientX;
    const sy = e.clientY;
    const start = { xNorm: a.xNorm, yNorm: a.yNorm, widthNorm: a.widthNorm, heightNorm: a.heightNorm };
    let moved = false;
    const move = (ev: PointerEvent) => {
      p.onMove(a.id, dragInView(start, mode, (ev.clientX - sx) / r.width, (ev.clientY - sy) / r.height, p.rotation), moved);
      moved = true;
    };
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  };

  // Shift and a drag anywhere on the page draws a box for Highlight and Redact: a plain drag
  // selects text, and a drag on a mark moves it.
  const onDrawBox = p.onDrawBox;
  const inkMode = p.inkMode;
  const pageIndex = p.pageIndex;
  const fractionRef = useRef(fraction);
  fractionRef.current = fraction;
  useEffect(() => {
    if (!onDrawBox) return;
    const down = (e: PointerEvent) => {
      const layer = layerRef.current;
      if (!layer || !e.shiftKey || e.button !== 0 || inkMode) return;
      const r = layer.getBoundingClientRect();
      if (e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom) return;
      if ((e.target as Element | null)?.closest?.(".vm-pdf-ann")) return;
      e.preventDefault();
      e.stopPropagation();
      window.getSelection()?.removeAllRanges();
      const start = fractionRef.current(e);
      const boxTo = (ev: { clientX: number; clientY: number }): DrawnBox => {
        const end = fractionRef.current(ev);
        return { pageIndex, xNorm: Math.min(start[0], end[0]), yNorm: Math.min(start[1], end[1]), widthNorm: Math.abs(end[0] - start[0]), heightNorm: Math.abs(end[1] - start[1]) };
      };
      const move = (ev: PointerEvent) => onDrawBox(boxTo(ev));
      const up = (ev: PointerEvent) => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", up);
        const box = boxTo(ev);
        // A click without a drag draws nothing.
        onDrawBox(box.widthNorm > 0.005 && box.heightNorm > 0.005 ? box : null);
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", up);
    };
    window.addEventListener("pointerdown", down, true);
    return () => window.removeEventListener("pointerdown", down, true);
  }, [onDrawBox, inkMode, pageIndex]);
  const drawn = p.drawnBox && p.drawnBox.pageIndex === p.pageIndex ? boxToView(p.drawnBox, p.rotation) : null;

  const inkStrokes = onPage.filter((a) => a.kind === "ink" && (a.points?.length ?? 0) >= 2);
  const line = (pts: readonly [number, number][]) =>
    pts.map((pt) => pointToView(pt, p.rotation)).map(([x, y]) => `${x * 100},${y * 100}`).join(" ");

  return (
    <div className="vm-pdf-ann-layer" ref={layerRef} data-testid="pdf-ann-layer">
      {drawn && (
        <div
          className="vm-pdf-drawn-box"
          data-testid="pdf-drawn-box"
          style={{ left: `${drawn.xNorm * 100}%`, top: `${drawn.yNorm * 100}%`, width: `${drawn.widthNorm * 100}%`, height: `${drawn.heightNorm * 100}%` }}
        />
      )}
      {onPage
        .filter((a) => a.kind !== "ink")
        .map((a) => {
          const cls = annotationClass(a);
          const v = boxToView(a, p.rotation);
          const text = shownText(a);
          return (
            <div
              key={a.id}
              className="vm-pdf-ann"
              data-testid={TEST_IDS[cls] ?? "pdf-ann-box"}
              data-ann-id={a.id}
              data-ann-class={cls}
              title={cls === "redaction" ? t("pdf.redactHint") : undefined}
              onPointerDown={(e) => startDrag(e, a, "move")}
              onDoubleClick={() => TYPED.has(cls) && p.onEdit?.(a.id)}
              style={{ left: `${v.xNorm * 100}%`, top: `${v.yNorm * 100}%`, width: `${v.widthNorm * 100}%`, minHeight: `${v.heightNorm * 100}%`, ...boxStyle(a, cls) }}
            >
              {(cls === "imageStamp" || cls === "seal") && a.imageDataUrl && a.imageDataUrl.startsWith("data:image/") && (
                <img src={a.imageDataUrl} alt="" draggable={false} style={cls === "seal" ? { maxHeight: 42 } : { width: "100%", height: "100%", objectFit: "contain" }} />
              )}
              {a.id === p.editingId && TYPED.has(cls) ? (
                <textarea
                  className="vm-pdf-ann-editor"
                  data-testid="pdf-note-editor"
                  aria-label={t("pdf.noteText")}
                  value={a.text ?? ""}
                  autoFocus
                  onFocus={(e) => e.currentTarget.select()}
                  onPointerDown={(e) => e.stopPropagation()}
                  onChange={(e) => p.onText?.(a.id, e.target.value)}
                  onBlur={() => p.onEdit?.(null)}
                  onKeyDown={(e) => {
                    if (e.key === "Escape") e.currentTarget.blur();
                  }}
                />
              ) : (
                text !== "" && <span className="vm-pdf-ann-text">{text}</span>
              )}
              {!NO_HANDLE.has(cls) && (
                <span
                  className="vm-pdf-ann-handle"
                  data-testid="pdf-ann-resize-handle"
                  title={t("pdf.resizeAnnHint")}
                  onPointerDown={(e) => startDrag(e, a, "resize")}
                />
              )}
            </div>
          );
        })}
      <svg
        className={`vm-pdf-ink-layer${p.inkMode ? " active" : ""}`}
        data-testid="pdf-ink-layer"
        viewBox="0 0 100 100"
        preserveAspectRatio="none"
        onPointerDown={(e) => {
          if (!p.inkMode) return;
          e.preventDefault();
          (e.target as Element).setPointerCapture?.(e.pointerId);
          setStroke([fraction(e)]);
        }}
        onPointerMove={(e) => {
          if (stroke) setStroke([...stroke, fraction(e)]);
        }}
        onPointerUp={() => {
          if (stroke) p.onInk(stroke);
          setStroke(null);
        }}
      >
        {inkStrokes.map((a) => (
          <polyline key={a.id} data-testid="pdf-ink-stroke" points={line(a.points ?? [])} fill="none" stroke={a.color} strokeWidth={0.45} strokeLinecap="round" strokeLinejoin="round" />
        ))}
        {stroke && stroke.length > 1 && (
          <polyline points={line(stroke)} fill="none" stroke={p.inkColor} strokeWidth={0.45} strokeLinecap="round" strokeLinejoin="round" />
        )}
      </svg>
    </div>
  );
}
