// The grid that sizes a new table: hover a square to choose rows and columns, click to insert.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

const COLS = 8;
const ROWS = 7;
const WIDTH = 196;
const HEIGHT = 198;

interface Props {
  anchor: HTMLElement | null;
  onSelect: (rows: number, cols: number) => void;
  onClose: () => void;
}

/** Below the anchor when it fits, else above it; held inside the window. */
export function pickerPlace(rect: { left: number; top: number; bottom: number } | null, win: { width: number; height: number }) {
  if (rect === null) return { left: 16, top: 112 };
  const left = Math.min(Math.max(rect.left, 8), Math.max(8, win.width - WIDTH - 8));
  const below = rect.bottom + 6;
  const top = below + HEIGHT <= win.height - 8 ? below : Math.max(8, rect.top - HEIGHT - 6);
  return { left, top };
}

export function TableGridPicker({ anchor, onSelect, onClose }: Props) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ rows: 3, cols: 3 });
  const [place, setPlace] = useState(() => pickerPlace(null, { width: 0, height: 0 }));

  useLayoutEffect(() => {
    const update = () => setPlace(pickerPlace(anchor ? anchor.getBoundingClientRect() : null, { width: window.innerWidth, height: window.innerHeight }));
    update();
    window.addEventListener("resize", update);
    window.addEventListener("scroll", update, true);
    return () => {
      window.removeEventListener("resize", update);
      window.removeEventListener("scroll", update, true);
    };
  }, [anchor]);

  useEffect(() => {
    const down = (e: PointerEvent) => {
      const target = e.target as Node;
      if (ref.current?.contains(target) || anchor?.contains(target)) return;
      onClose();
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    window.addEventListener("pointerdown", down, true);
    window.addEventListener("keydown", key);
    return () => {
      window.removeEventListener("pointerdown", down, true);
      window.removeEventListener("keydown", key);
    };
  }, [anchor, onClose]);

  const squares = [];
  for (let r = 1; r <= ROWS; r++) {
    for (let c = 1; c <= COLS; c++) {
      const inside = r <= size.rows && c <= size.cols;
      squares.push(
        <button
          key={`${r}-${c}`}
          type="button"
          aria-label={`${r}x${c}`}
          data-row={r}
          data-col={c}
          className={`vm-writer-grid-cell${inside ? " on" : ""}`}
          onMouseEnter={() => setSize({ rows: r, cols: c })}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => {
            onSelect(r, c);
            onClose();
          }}
        />,
      );
    }
  }
  return (
    <div
      ref={ref}
      role="dialog"
      aria-label={t("writer.insertTable")}
      data-testid="writer-table-grid-picker"
      className="vm-writer-grid-picker"
      style={{ left: place.left, top: place.top }}
    >
      <div className="vm-writer-grid-title">
        {size.rows} × {size.cols} {t("writer.insertTable")}
      </div>
      <div className="vm-writer-grid">{squares}</div>
    </div>
  );
}
