import { RotateCcw, Trash } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";

export function RecoveryList() {
  const { t } = useTranslation();
  const entries = useAppStore((s) => s.recoveryEntries);
  const restore = useAppStore((s) => s.restoreRecovery);
  const dismiss = useAppStore((s) => s.dismissRecovery);
  if (entries.length === 0) return null;
  return (
    <div
      data-testid="home-recovery"
      style={{
        padding: 14,
        borderRadius: 12,
        border: "1px solid var(--vm-warning)",
        background: "rgba(180, 83, 9, 0.08)",
        display: "flex",
        flexDirection: "column",
        gap: 8,
      }}
    >
      <div style={{ fontWeight: 700, color: "var(--vm-warning)" }}>{t("app.recoveryTitle")}</div>
      {entries.map((entry) => (
        <div
          key={entry.id}
          data-testid="home-recovery-entry"
          style={{
            padding: "6px 10px",
            borderRadius: 8,
            background: "var(--vm-surface-elevated)",
            display: "flex",
            alignItems: "center",
            justifyContent: "space-between",
          }}
        >
          <span>
            <b>{entry.title}</b> · {entry.format.toUpperCase()}
          </span>
          <span style={{ display: "flex", gap: 6 }}>
            <button type="button" className="vm-btn primary" data-testid="home-recovery-restore" onClick={() => void restore(entry.id)}>
              <RotateCcw size={13} />
              {t("app.recoveryRestore")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="home-recovery-dismiss" onClick={() => void dismiss(entry.id)}>
              <Trash size={13} />
              {t("app.recoveryDiscard")}
            </button>
          </span>
        </div>
      ))}
    </div>
  );
}
