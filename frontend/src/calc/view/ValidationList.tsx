// The list button of a cell under a validation rule, and its list of allowed values.
import { useStore } from "zustand";
import { isListRule, type Sheet } from "../../model";
import { inRange } from "../ops/a1";
import type { Controller } from "../state/controller";
import { useText } from "../state/texts";
import { HELD_INERT } from "../../util/render_hold";

export function ValidationList({ ctl, sheet, rect }: { ctl: Controller; sheet: Sheet; rect: { x: number; y: number; w: number; h: number } }) {
  const label = useText("calc.dataValidation");
  const view = ctl.view;
  const anchor = useStore(view, (s) => s.anchor);
  const editing = useStore(view, (s) => s.editing);
  const open = useStore(view, (s) => s.validationOpen);
  const rule = (sheet.dataValidations ?? []).find((r) => isListRule(r) && inRange(r.range, anchor.row, anchor.col));
  if (!rule || editing || rect.x < 46 || rect.y < 24) return null;
  const key = `${ctl.sheetIndex()}:${anchor.row}:${anchor.col}`;
  const stop = (e: React.PointerEvent | React.MouseEvent) => e.stopPropagation();
  return (
    <>
      <button
        type="button"
        data-testid="calc-validation-trigger"
        className={HELD_INERT}
        aria-label={label}
        title={label}
        onPointerDown={stop}
        onMouseDown={stop}
        onClick={() => view.setState({ validationOpen: open === key ? null : key })}
        style={{
          position: "absolute",
          left: rect.x + rect.w - 20,
          top: rect.y + 2,
          width: 18,
          height: Math.max(16, rect.h - 4),
          padding: 0,
          border: "1px solid var(--vm-calc, #0e6785)",
          color: "var(--vm-calc, #0e6785)",
          background: "var(--vm-surface-elevated, #ffffff)",
          fontSize: 11,
          zIndex: 6,
        }}
      >
        ▾
      </button>
      {open === key && (
        <div
          data-testid="calc-validation-dropdown"
          className={HELD_INERT}
          onPointerDown={stop}
          onMouseDown={stop}
          style={{
            position: "absolute",
            left: rect.x,
            top: rect.y + rect.h + 2,
            minWidth: Math.max(rect.w, 148),
            maxHeight: 200,
            overflowY: "auto",
            zIndex: 7,
            background: "var(--vm-surface-elevated, #ffffff)",
            border: "1px solid var(--vm-border-strong)",
            borderRadius: 6,
            boxShadow: "0 8px 24px rgba(0,0,0,0.16)",
          }}
        >
          {rule.options.map((option, i) => (
            <button
              key={`${i}-${option}`}
              type="button"
              data-testid="calc-validation-option"
              className="vm-btn ghost"
              style={{ display: "block", width: "100%", height: 26, fontSize: 12, textAlign: "left" }}
              onClick={() => {
                view.setState({ validationOpen: null });
                ctl.commitCell(anchor.row, anchor.col, option);
              }}
            >
              {option}
            </button>
          ))}
        </div>
      )}
    </>
  );
}
