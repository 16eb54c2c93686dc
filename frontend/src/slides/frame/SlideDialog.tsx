// A dialog of the slide editor on a dimmed backdrop. Escape is caught before any other listener and
// goes no further; a click on the backdrop or the close button closes it too.
import { useEffect, useRef, type ReactNode } from "react";
import { X } from "lucide-react";
import { DialogBox } from "../../frame/Modal";
import { useTexts } from "./use_texts";

interface SlideDialogProps {
  title: ReactNode;
  label: string;
  testId: string;
  width: number;
  zIndex?: number;
  onClose: () => void;
  footer?: ReactNode;
  children: ReactNode;
}

export function SlideDialog({ title, label, testId, width, zIndex = 900, onClose, footer, children }: SlideDialogProps) {
  const t = useTexts();
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      close.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);
  return (
    <div
      style={{ position: "fixed", inset: 0, background: "rgba(6, 16, 32, 0.56)", backdropFilter: "blur(6px)", zIndex, display: "flex", alignItems: "center", justifyContent: "center" }}
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <DialogBox
        role="dialog"
        aria-modal="true"
        aria-label={label}
        data-testid={testId}
        style={{ width: `min(${width}px, 95vw)`, maxHeight: "88vh", display: "flex", flexDirection: "column", background: "var(--vm-surface-elevated)", border: "1px solid var(--vm-border-strong)", borderRadius: 12, padding: 16, gap: 10 }}
      >
        <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <h2 style={{ margin: 0, fontSize: 15, flex: 1, display: "flex", alignItems: "center", gap: 8 }}>{title}</h2>
          <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} data-testid={`${testId}-close`} onClick={onClose}>
            <X size={14} />
          </button>
        </div>
        <div style={{ overflowY: "auto", minHeight: 0 }}>{children}</div>
        {footer !== undefined && <div style={{ display: "flex", justifyContent: "flex-end", gap: 8 }}>{footer}</div>}
      </DialogBox>
    </div>
  );
}
