import { useAppStore } from "../store";

export function ToastStack() {
  const toasts = useAppStore((s) => s.toasts);
  const dismiss = useAppStore((s) => s.dismissToast);
  return (
    <div className="vm-toast-stack">
      {toasts.map((toast) => (
        <div key={toast.id} className={`vm-toast ${toast.tone}`} role="status" onClick={() => dismiss(toast.id)}>
          {toast.message}
        </div>
      ))}
    </div>
  );
}
