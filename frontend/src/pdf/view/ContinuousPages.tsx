// All pages in one scrolling column, rendered as they come near the visible part. Only the most
// recently seen ~30 keep their pixels (a 500-page file would otherwise hold gigabytes); the others
// are drawn again on return.
import { memo, useCallback, useEffect, useRef, useState } from "react";
import type { PDFDocumentProxy } from "../render/renderer";
import { renderPage } from "../render/page_render";
import { keepRecent } from "../ops/view_math";

interface Props {
  doc: PDFDocumentProxy | null;
  total: number;
  page: number;
  zoom: number;
  rotation: number;
  onPick: (n: number) => void;
}

// Memoised: a jump re-renders the column, and only the pages whose state changed may do work.
const ColumnPage = memo(function ColumnPage({ doc, n, total, zoom, rotation, live, current, onPick, register }: {
  doc: PDFDocumentProxy | null;
  n: number;
  total: number;
  zoom: number;
  rotation: number;
  live: boolean;
  current: boolean;
  onPick: (n: number) => void;
  register: (n: number, el: HTMLElement | null) => void;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [drawn, setDrawn] = useState(false);
  const turned = rotation === 90 || rotation === 270;
  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || !doc || !live) {
      if (canvas && !live) {
        canvas.width = 0;
        canvas.height = 0;
        setDrawn(false);
      }
      return;
    }
    let cancelled = false;
    let cancel: (() => void) | null = null;
    renderPage(doc, n, canvas, { zoom, rotation, details: false, isCancelled: () => cancelled, onTask: (c) => (cancel = c) }).then(
      (r) => !cancelled && r && setDrawn(true),
      () => undefined,
    );
    return () => {
      cancelled = true;
      cancel?.();
    };
  }, [doc, n, zoom, rotation, live]);
  return (
    <button
      type="button"
      ref={(el) => register(n, el)}
      data-page={n}
      data-testid={`pdf-cont-page-${n}`}
      data-rendered={drawn ? "true" : "false"}
      className={`vm-pdf-cont-page${current ? " active" : ""}`}
      onClick={() => onPick(n)}
      style={drawn ? undefined : { width: (turned ? 842 : 595) * zoom, height: (turned ? 595 : 842) * zoom }}
    >
      <canvas ref={canvasRef} style={drawn ? undefined : { display: "none" }} />
      {!drawn && (
        <span>
          {n} / {total}
        </span>
      )}
    </button>
  );
});

export function ContinuousPages(p: Props) {
  const [live, setLive] = useState<number[]>([p.page]);
  const elements = useRef(new Map<number, HTMLElement>());
  const observer = useRef<IntersectionObserver | null>(null);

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
        <ColumnPage key={n} doc={p.doc} n={n} total={p.total} zoom={p.zoom} rotation={p.rotation} live={n === p.page || live.includes(n)} current={n === p.page} onPick={p.onPick} register={register} />
      ))}
    </div>
  );
}
