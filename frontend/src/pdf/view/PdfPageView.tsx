// The current page: canvas, selectable text, link hotspots, live form fields and the annotation
// overlay. A newer render pass cancels the running one and drops its results.
import { useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { useTranslation } from "react-i18next";
import type { PDFDocumentProxy } from "../render/renderer";
import { drawnAs, renderPage, type RenderedPage } from "../render/page_render";
import { TextLayer } from "./TextLayer";

interface Props {
  doc: PDFDocumentProxy | null;
  openError: string | null;
  page: number;
  total: number;
  zoom: number;
  rotation: number;
  title: string;
  details: boolean;
  hideInteractive: boolean;
  formValues: Record<string, string | boolean>;
  onFormValue: (id: string, value: string | boolean) => void;
  onRendered: (r: RenderedPage | null, error: string | null) => void;
  onClick?: () => void;
  testId: string;
  /** Where the view keeps the page canvas (the page PNG is taken from it). */
  canvasRef?: RefObject<HTMLCanvasElement | null>;
  children?: ReactNode;
}

/** The stand-in page of a page that could not be drawn: its title and page line in the interface language. */
export function paintPlaceholder(canvas: HTMLCanvasElement, title: string, pageLine: string, rotation: number, zoom: number) {
  const turned = rotation === 90 || rotation === 270;
  const w = (turned ? 842 : 595) * zoom;
  const h = (turned ? 595 : 842) * zoom;
  canvas.width = Math.floor(w);
  canvas.height = Math.floor(h);
  canvas.style.width = `${Math.floor(w)}px`;
  canvas.style.height = `${Math.floor(h)}px`;
  const ctx = canvas.getContext("2d");
  if (!ctx) return;
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, w, h);
  ctx.fillStyle = "#0f2238";
  ctx.font = "bold 20px sans-serif";
  ctx.fillText(title, 42, 64);
  ctx.fillStyle = "#475569";
  ctx.font = "13px sans-serif";
  ctx.fillText(pageLine, 42, 92);
}

export function PdfPageView(p: Props) {
  const { t, i18n } = useTranslation();
  const ownCanvas = useRef<HTMLCanvasElement>(null);
  const canvasRef = p.canvasRef ?? ownCanvas;
  const [result, setResult] = useState<RenderedPage | null>(null);
  const [error, setError] = useState<string | null>(null);
  const onRendered = useRef(p.onRendered);
  onRendered.current = p.onRendered;

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    let cancelled = false;
    let cancelTask: (() => void) | null = null;
    const fail = (message: string) => {
      if (cancelled) return;
      const pageLine = t("pdf.placeholderPage", { page: p.page, total: p.total, rotation: p.rotation });
      paintPlaceholder(canvas, p.title || t("pdf.placeholderTitle"), pageLine, p.rotation, p.zoom);
      setResult(null);
      setError(message);
      onRendered.current(null, message);
    };
    if (p.openError !== null) fail(p.openError);
    else if (p.doc !== null) {
      renderPage(p.doc, p.page, canvas, {
        zoom: p.zoom,
        rotation: p.rotation,
        details: p.details,
        text: true,
        isCancelled: () => cancelled,
        onTask: (c) => (cancelTask = c),
      }).then(
        (r) => {
          if (cancelled || r === null) return;
          setResult(r);
          setError(null);
          onRendered.current(r, null);
        },
        (e: unknown) => {
          const name = (e as { name?: string } | null)?.name;
          if (name === "RenderingCancelledException") return;
          fail(e instanceof Error ? e.message : String(e));
        },
      );
    }
    return () => {
      cancelled = true;
      cancelTask?.();
    };
    // The language repaints a placeholder in the new interface language.
  }, [p.doc, p.openError, p.page, p.zoom, p.rotation, p.title, p.total, p.details, t, i18n.language]);

  const shown = result !== null && drawnAs(result, p.page, p.zoom, p.rotation) ? result : null;
  return (
    <div className="vm-pdf-page-wrap">
      <div className="vm-pdf-page" data-testid={p.testId} data-page={p.page} onClick={p.onClick}>
        <canvas ref={canvasRef} data-testid={`${p.testId}-canvas`} />
        {shown && !p.hideInteractive && <TextLayer runs={shown.runs} />}
        {shown && p.details && !p.hideInteractive && (
          <>
            {shown.links.map((l) => (
              <a
                key={l.id}
                className="vm-pdf-link"
                data-testid="pdf-link-hotspot"
                href={l.url}
                target="_blank"
                rel="noopener noreferrer"
                title={l.url}
                aria-label={l.url}
                style={{ left: l.left, top: l.top, width: l.width, height: l.height }}
              />
            ))}
            {shown.fields.map((f) =>
              f.kind === "checkbox" ? (
                <input
                  key={f.id}
                  type="checkbox"
                  className="vm-pdf-field"
                  data-testid="pdf-form-field"
                  aria-label={f.name}
                  checked={p.formValues[f.id] === true}
                  onChange={(e) => p.onFormValue(f.id, e.target.checked)}
                  style={{ left: f.left, top: f.top, width: f.width, height: f.height }}
                />
              ) : (
                <input
                  key={f.id}
                  type="text"
                  className="vm-pdf-field"
                  data-testid="pdf-form-field"
                  placeholder={f.name}
                  aria-label={f.name}
                  value={typeof p.formValues[f.id] === "string" ? (p.formValues[f.id] as string) : ""}
                  onChange={(e) => p.onFormValue(f.id, e.target.value)}
                  style={{ left: f.left, top: f.top, width: f.width, height: f.height, fontSize: Math.min(14, Math.max(10, f.height * 0.65)) }}
                />
              ),
            )}
          </>
        )}
        {p.children}
      </div>
      {error !== null && p.details && (
        <div className="vm-pdf-fallback" data-testid="pdf-render-fallback">
          {t("pdf.previewFallback", { message: error })}
        </div>
      )}
    </div>
  );
}
