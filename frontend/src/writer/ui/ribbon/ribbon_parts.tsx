// Small ribbon controls of the text editor: icon toggles and labelled buttons.
import type { CSSProperties, ReactNode } from "react";

export function ToolButton(props: {
  title: string;
  active?: boolean;
  disabled?: boolean;
  testId?: string;
  onClick: () => void;
  children: ReactNode;
  style?: CSSProperties;
}) {
  return (
    <button
      type="button"
      className={`vm-btn ghost${typeof props.children === "string" ? "" : " icon-only"}${props.active ? " active" : ""}`}
      title={props.title}
      aria-label={props.title}
      aria-pressed={props.active}
      disabled={props.disabled}
      data-testid={props.testId}
      style={props.style}
      onMouseDown={(e) => e.preventDefault()}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

export function TextButton(props: { label: string; title?: string; active?: boolean; testId?: string; danger?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      className={`vm-btn ghost${props.active ? " active" : ""}${props.danger ? " danger" : ""}`}
      title={props.title ?? props.label}
      data-testid={props.testId}
      onMouseDown={(e) => e.preventDefault()}
      onClick={props.onClick}
    >
      {props.label}
    </button>
  );
}
