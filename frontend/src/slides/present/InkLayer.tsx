// The pen's drawing surface over the slide: takes the pointer only while ink is on, wiped whenever
// `clears` grows (a new slide or the clear button).
import { useEffect, useRef } from "react";

export function InkLayer({ width, height, active, colour, clears }: { width: number; height: number; active: boolean; colour: string; clears: number }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawing = useRef<{ x: number; y: number } | null>(null);

  useEffect(() => {
    if (clears === 0) return;
    const c = canvas.current;
    c?.getContext("2d")?.clearRect(0, 0, c.width, c.height);
  }, [clears]);

  const at = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const box = e.currentTarget.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  };

  return (
    <canvas
      ref={canvas}
      data-testid="presenter-ink-layer"
      width={Math.max(1, width)}
      height={Math.max(1, height)}
      style={{ position: "absolute", left: 0, top: 0, width, height, pointerEvents: active ? "auto" : "none", zIndex: 4 }}
      onPointerDown={(e) => {
        if (!active) return;
        drawing.current = at(e);
        e.currentTarget.setPointerCapture?.(e.pointerId);
      }}
      onPointerMove={(e) => {
        const from = drawing.current;
        const ctx = e.currentTarget.getContext("2d");
        if (!active || from === null || ctx === null) return;
        const to = at(e);
        ctx.strokeStyle = colour;
        ctx.lineWidth = 3.2;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.beginPath();
        ctx.moveTo(from.x, from.y);
        ctx.lineTo(to.x, to.y);
        ctx.stroke();
        drawing.current = to;
      }}
      onPointerUp={() => {
        drawing.current = null;
      }}
      onPointerCancel={() => {
        drawing.current = null;
      }}
    />
  );
}
