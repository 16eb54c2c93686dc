// A modal dialog on a blurred backdrop. With `onDismiss`, Escape and a backdrop click close it.
import { useRef, type HTMLAttributes, type KeyboardEvent, type ReactNode } from "react";
import { X } from "lucide-react";
import { useModalLayer } from "./modal_layer";

interface ModalProps {
  label: string;
  maxWidth: number;
  testId?: string;
  /** Header content; the close button is added when `onClose` is given. */
  header: ReactNode;
  onClose?: () => void;
  /** Escape and backdrop clicks; absent for a question only its buttons answer. */
  onDismiss?: () => void;
  footer?: ReactNode;
  /** Keys of the dialog's own, before Escape; nothing behind the dialog sees any key. */
  onKeyDown?: (e: KeyboardEvent) => void;
  children: ReactNode;
}

export function Modal({ label, maxWidth, testId, header, onClose, onDismiss, footer, onKeyDown, children }: ModalProps) {
  const onKey = (e: KeyboardEvent) => {
    onKeyDown?.(e);
    if (e.key === "Escape" && onDismiss !== undefined) {
      e.preventDefault();
      onDismiss();
    }
  };

  return (
    <div
      className="vm-modal-backdrop"
      onMouseDown={(e) => {
        // The backdrop takes no focus: a question only its buttons answer keeps it on them.
        e.preventDefault();
        onDismiss?.();
      }}
    >
      <DialogBox
        onKeyDown={onKey}
        className="vm-modal"
        role="dialog"
        aria-modal="true"
        aria-label={label}
        data-testid={testId}
        style={{ maxWidth }}
        onMouseDown={(e) => e.stopPropagation()}
      >
        <div className="vm-modal-header" style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <div style={{ display: "flex", alignItems: "center", gap: 8, flex: 1, minWidth: 0 }}>{header}</div>
          {onClose !== undefined && (
            <button type="button" className="vm-btn ghost icon-only" aria-label="Close" onClick={onClose}>
              <X size={14} />
            </button>
          )}
        </div>
        <div className="vm-modal-body">{children}</div>
        {footer !== undefined && <div className="vm-modal-footer">{footer}</div>}
      </DialogBox>
    </div>
  );
}

/** The box of a modal dialog (role, label and look are the caller's): while it is shown it alone takes the keyboard. */
export function DialogBox({ onKeyDown, ...rest }: HTMLAttributes<HTMLDivElement>) {
  const box = useRef<HTMLDivElement>(null);
  const layer = useModalLayer(box);
  return (
    <div
      {...rest}
      ref={box}
      tabIndex={layer.tabIndex}
      onKeyDown={(e) => {
        onKeyDown?.(e);
        layer.onKeyDown(e);
      }}
    />
  );
}
