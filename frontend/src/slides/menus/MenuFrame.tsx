// A context menu placed at the pointer and kept inside the window; closes on outside press or Escape.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";

export function menuPlacement(x: number, y: number, width: number, height: number, winW: number, winH: number): { left: number; top: number } {
  return {
    left: Math.min(Math.max(12, x), Math.max(12, winW - width - 12)),
    top: Math.min(Math.max(12, y), Math.max(12, winH - height - 12)),
  };
}

interface Props {
  x: number;
  y: number;
  guessHeight: number;
  testId: string;
  scrolls?: boolean;
  onClose: () => void;
  children: ReactNode;
}

export function MenuFrame({ x, y, guessHeight, testId, scrolls, onClose, children }: Props) {
  const ref = useRef<HTMLDivElement>(null);
  // Before the menu is measured: a 196 + 12 pixel column and the guessed height.
  const [pos, setPos] = useState(() => menuPlacement(x, y, 198, guessHeight - 12, window.innerWidth, window.innerHeight));
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const box = el.getBoundingClientRect();
    setPos(menuPlacement(x, y, box.width, box.height, window.innerWidth, window.innerHeight));
  }, [x, y]);
  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      if (ref.current && !ref.current.contains(e.target as Node)) onClose();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("pointerdown", onDown, true);
    window.addEventListener("keydown", onKey);
    return () => {
      window.removeEventListener("pointerdown", onDown, true);
      window.removeEventListener("keydown", onKey);
    };
  }, [onClose]);
  return (
    <div
      ref={ref}
      role="menu"
      data-testid={testId}
      className="vm-context-menu"
      style={{
        position: "fixed",
        left: pos.left,
        top: pos.top,
        width: 196,
        zIndex: 850,
        maxHeight: scrolls ? window.innerHeight - 24 : undefined,
        overflowY: scrolls ? "auto" : undefined,
        background: "var(--vm-surface-elevated)",
        border: "1px solid var(--vm-border-strong)",
        borderRadius: 8,
        boxShadow: "0 12px 32px rgba(0,0,0,0.28)",
        padding: 4,
        display: "flex",
        flexDirection: "column",
      }}
      onContextMenu={(e) => e.preventDefault()}
    >
      {children}
    </div>
  );
}

export function MenuItem({ label, onClick, testId, danger, pressed }: { label: string; onClick: () => void; testId?: string; danger?: boolean; pressed?: boolean }) {
  return (
    <button
      type="button"
      role="menuitem"
      data-testid={testId}
      aria-pressed={pressed}
      className={`vm-btn ghost${danger ? " danger" : ""}${pressed ? " active" : ""}`}
      style={{ justifyContent: "flex-start", width: "100%" }}
      onClick={onClick}
    >
      {label}
    </button>
  );
}

export function MenuSeparator() {
  return <div role="separator" style={{ height: 1, background: "var(--vm-border)", margin: "4px 2px" }} />;
}
