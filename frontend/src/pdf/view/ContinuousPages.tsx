// All pages in one scrolling column, rendered as they come near the visible part. Only the most
// recently seen ~30 keep their pixels (a 500-page file would otherwise hold gigabytes); the others
// are drawn again on return. Drawn pages carry their selectable text and their marks, so text can
// be highlighted and redacted here too.
import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { PdfAnnotation } from "../../model";
import type { PDFDocumentProxy } from "../render/renderer";
import { drawnAs, renderPage, type RenderedPage } from "../render/page_render";
import { keepRecent } from "../ops/view_math";
import { AnnotationOverlay } from "./AnnotationOverlay";
import { TextLayer } from "./TextLayer";

interface Props {
  doc: PDFDocumentProxy | null;
  total: number;
  page: number;
  zoom: number;
  rotation: number;
  annotations: readonly PdfAnnotation[];
  hideAnns: boolean;
  onPick: (n: number) => void;
  onMove: (id: string, patch: Partial<PdfAnnotation>, sameStep: boolean) => void;
  /** A page drawn, with what it found on it. */
  onRendered: (n: number, r: RenderedPage) => void;
}

const NONE: readonly PdfAnnotation[] = [];

interface PageProps {
  doc: PDFDocumentProxy | null;
  n: number;
  total: number;
  zoom: number;
  rotation: number;
  live: boolean;
  current: boolean;
  marks: readonly PdfAnnotation[];
  onPick: (n: number) => void;
  onMove: (id: string, patch: Partial<PdfAnnotation>, sameStep: boolean) => void;
  onRendered: (n: number, r: RenderedPage) => void;
  register: (n: number, el: HTMLElement | null) => void;
}

// Memoised: a jump re-renders the column, and only the pages whose state changed may do work.
const ColumnPage = memo(function ColumnPage({ doc, n, total, zoom, rotation, live, current, marks, onPick, onMove, onRendered, register }: PageProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [drawn, setDrawn] = useState<RenderedPage | null>(null);
  const turned = rotation === 90 || rotation === 270;
  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || !doc || !live) {
      if (canvas && !live) {
        canvas.width = 0;
        canvas.height = 0;
        setDrawn(null);
      }
      return;
    }
    let cancelled = false;
    let cancel: (() => void) | null = null;
    renderPage(doc, n, canvas, { zoom, rotation, details: false, text: true, isCancelled: () => cancelled, onTask: (c) => (cancel = c) }).then(
      (r) => {
        if (cancelled || !r) return;
        setDrawn(r);
        onRendered(n, r);
      },
      () => undefined,
    );
    return () => {
      cancelled = true;
      cancel?.();
    };
  }, [doc, n, zoom, rotation, live, onRendered]);
  return (
    <div
      role="button"
      tabIndex={0}
      ref={(el) => register(n, el)}
      data-page={n}
      data-testid={`pdf-cont-page-${n}`}
      data-rendered={drawn ? "true" : "false"}
      className={`vm-pdf-cont-page${current ? " active" : ""}`}
      onClick={() => {
        // Letting go of a drag over the text must not count as a click.
        if (window.getSelection()?.isCollapsed !== false) onPick(n);
      }}
      onKeyDown={(e) => {
        if (e.target === e.currentTarget && (e.key === "Enter" || e.key === " ")) onPick(n);
      }}
      style={drawn ? undefined : { width: (turned ? 842 : 595) * zoom, height: (turned ? 595 : 842) * zoom }}
    >
      <canvas ref={canvasRef} style={drawn ? undefined : { display: "none" }} />
      {drawn ? (
        <>
          {drawnAs(drawn, n, zoom, rotation) && <TextLayer runs={drawn.runs} />}
          {marks.length > 0 && <AnnotationOverlay annotations={marks} pageIndex={n - 1} rotation={rotation} inkMode={false} inkColor="" onMove={onMove} onInk={() => undefined} />}
        </>
      ) : (
        <span>
          {n} / {total}
        </span>
      )}
    </div>
  );
});

export function ContinuousPages(p: Props) {
  const [live, setLive] = useState<number[]>([p.page]);
  const elements = useRef(new Map<number, HTMLElement>());
  const observer = useRef<IntersectionObserver | null>(null);
  const byPage = useMemo(() => {
    const m = new Map<number, PdfAnnotation[]>();
    if (p.hideAnns) return m;
    for (const a of p.annotations) {
      const list = m.get(a.pageIndex + 1);
      if (list) list.push(a);
      else m.set(a.pageIndex + 1, [a]);
    }
    return m;
  }, [p.annotations, p.hideAnns]);

  useEffect(() => {
    if (typeof IntersectionObserver === "undefined") {
      setLive(Array.from({ length: Math.min(24, p.total) }, (_, i) => i + 1));
      return;
    }
    const io = new IntersectionObserver(
      (entries) => {
        const seen = entries.filter((e) => e.isIntersecting).map((e) => Number((e.target as HTMLElement).dataset.page));
        if (seen.length > 0) setLive((recent) => keepRecent(recent, seen));
      },
      { rootMargin: "320px 0px", threshold: 0.01 },
    );
    observer.current = io;
    for (const el of elements.current.values()) io.observe(el);
    return () => io.disconnect();
  }, [p.total]);

  useEffect(() => {
    setLive((recent) => keepRecent(recent, [p.page]));
    elements.current.get(p.page)?.scrollIntoView({ block: "nearest" });
  }, [p.page]);

  const register = useCallback((n: number, el: HTMLElement | null) => {
    const old = elements.current.get(n);
    if (old && old !== el) observer.current?.unobserve(old);
    if (el) {
      elements.current.set(n, el);
      observer.current?.observe(el);
    } else elements.current.delete(n);
  }, []);

  return (
    <div className="vm-pdf-column" data-testid="pdf-continuous">
      {Array.from({ length: p.total }, (_, i) => i + 1).map((n) => (
        <ColumnPage
          key={n}
          doc={p.doc}
          n={n}
          total={p.total}
          zoom={p.zoom}
          rotation={p.rotation}
          live={n === p.page || live.includes(n)}
          current={n === p.page}
          marks={byPage.get(n) ?? NONE}
          onPick={p.onPick}
          onMove={p.onMove}
          onRendered={p.onRendered}
          register={register}
        />
      ))}
    </div>
  );
}
