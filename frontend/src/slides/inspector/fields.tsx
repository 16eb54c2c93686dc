// Small controls of the inspector. Text and number fields make one undo step per typing run.
import { useRef, type ReactNode } from "react";

let runSerial = 0;

/** A gesture name that lives from focus to blur, so one typing run is one undo step. */
export function useTypingRun(): { gesture: () => string | undefined; onFocus: () => void; onBlur: () => void } {
  const run = useRef<string | undefined>(undefined);
  return {
    gesture: () => run.current,
    onFocus: () => (run.current = `field-${++runSerial}`),
    onBlur: () => (run.current = undefined),
  };
}

/** A number from a field's text: NaN for text that is not a finite number ("1e999" included). */
export function fieldNumber(text: string): number {
  const v = Number(text);
  return text.trim() === "" || !Number.isFinite(v) ? NaN : v;
}

export function NumberField(props: {
  label: string;
  value: number;
  min?: number;
  max?: number;
  testId?: string;
  onValue: (text: string, gesture?: string) => void;
}) {
  const run = useTypingRun();
  return (
    <label style={{ display: "flex", flexDirection: "column", gap: 2, fontSize: 11, flex: 1, minWidth: 0 }}>
      {props.label}
      <input
        className="vm-input"
        type="number"
        data-testid={props.testId}
        min={props.min}
        max={props.max}
        value={Number.isFinite(props.value) ? Math.round(props.value) : ""}
        onFocus={run.onFocus}
        onBlur={run.onBlur}
        onChange={(e) => props.onValue(e.target.value, run.gesture())}
        style={{ width: "100%", padding: "2px 4px" }}
      />
    </label>
  );
}

export function Toggle(props: { label: ReactNode; pressed?: boolean; title?: string; testId?: string; disabled?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      className={`vm-btn ghost${props.pressed ? " active" : ""}`}
      aria-pressed={props.pressed}
      title={props.title}
      data-testid={props.testId}
      disabled={props.disabled}
      onClick={props.onClick}
      style={{ padding: "2px 6px", fontSize: 12 }}
    >
      {props.label}
    </button>
  );
}

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section style={{ display: "flex", flexDirection: "column", gap: 6, paddingBottom: 10, borderBottom: "1px solid var(--vm-border)" }}>
      <h4 style={{ margin: 0, fontSize: 12, color: "var(--vm-fg-muted)" }}>{title}</h4>
      {children}
    </section>
  );
}

export function Row({ children }: { children: ReactNode }) {
  return <div style={{ display: "flex", flexWrap: "wrap", gap: 4, alignItems: "center" }}>{children}</div>;
}
