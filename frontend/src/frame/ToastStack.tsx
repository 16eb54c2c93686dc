import { X } from "lucide-react";
import { useAppStore } from "../store";

export function ToastStack() {
  const toasts = useAppStore((s) => s.toasts);
  const dismiss = useAppStore((s) => s.dismissToast);
  if (toasts.length === 0) return null;
  return (
    <div className="vm-toast-stack" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className={`vm-toast ${toast.tone}`} data-testid="toast">
          <span className="vm-toast-text">
            {toast.message}
            {toast.detail !== undefined && <span className="vm-toast-detail">{toast.detail}</span>}
          </span>
          <button type="button" className="vm-btn ghost icon-only" aria-label="Close" onClick={() => dismiss(toast.id)}>
            <X size={12} />
          </button>
        </div>
      ))}
    </div>
  );
}
