// A modal dialog on a blurred backdrop. With `onDismiss`, Escape and a backdrop click close it.
import { useEffect, type ReactNode } from "react";
import { X } from "lucide-react";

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
  children: ReactNode;
}

export function Modal({ label, maxWidth, testId, header, onClose, onDismiss, footer, children }: ModalProps) {
  useEffect(() => {
    if (onDismiss === undefined) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onDismiss();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onDismiss]);

  return (
    <div className="vm-modal-backdrop" onMouseDown={onDismiss}>
      <div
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
      </div>
    </div>
  );
}
