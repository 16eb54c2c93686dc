import { useState } from "react";
import { History, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../../store";
import { Modal } from "../Modal";
import { localeForLanguage } from "../../i18n/language";

export function VersionHistoryDialog() {
  const { t, i18n } = useTranslation();
  const locale = localeForLanguage(i18n.language);
  const open = useAppStore((s) => s.historyOpen);
  // Read only while open: a closed dialog is not drawn again on every edit of the document.
  const tab = useAppStore((s) => (s.historyOpen ? s.tabs.find((x) => x.id === s.activeTabId) : undefined));
  const setOpen = useAppStore((s) => s.setHistoryOpen);
  const saveSnapshot = useAppStore((s) => s.saveSnapshot);
  const restoreSnapshot = useAppStore((s) => s.restoreSnapshot);
  const deleteSnapshot = useAppStore((s) => s.deleteSnapshot);
  const pushToast = useAppStore((s) => s.pushToast);
  const [label, setLabel] = useState("");
  if (!open || tab === undefined) return null;

  const close = () => setOpen(false);
  const save = () => {
    const trimmed = label.trim();
    saveSnapshot(trimmed === "" ? undefined : trimmed);
    setLabel("");
    pushToast("success", t("history.savedToast"));
  };
  const snapshots = tab.snapshots ?? [];

  return (
    <Modal
      label={t("history.title")}
      maxWidth={520}
      testId="version-history-modal"
      header={
        <>
          <History size={16} />
          {t("history.title")} — {tab.title}
        </>
      }
      onClose={close}
      onDismiss={close}
    >
      <div style={{ display: "flex", gap: 8, marginBottom: 12 }}>
        <input
          className="vm-input"
          style={{ flex: 1 }}
          data-testid="history-label-input"
          placeholder={t("history.labelPlaceholder")}
          value={label}
          onChange={(e) => setLabel(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") save();
          }}
        />
        <button type="button" className="vm-btn primary" data-testid="history-save-btn" onClick={save}>
          {t("history.saveCheckpoint")}
        </button>
      </div>
      {snapshots.length === 0 ? (
        <div data-testid="history-empty-state" style={{ color: "var(--vm-fg-muted)", padding: 12 }}>
          {t("history.empty")}
        </div>
      ) : (
        <div style={{ display: "flex", flexDirection: "column", gap: 6, maxHeight: 320, overflowY: "auto" }}>
          {snapshots.map((snap) => (
            <div key={snap.id} data-testid="history-item" style={{ display: "flex", alignItems: "center", gap: 8 }}>
              <div style={{ flex: 1, minWidth: 0 }}>
                <div style={{ fontWeight: 600 }}>{snap.label}</div>
                <div style={{ fontSize: 11.5, color: "var(--vm-fg-muted)" }}>
                  {new Date(snap.createdAt).toLocaleTimeString(locale)} · {snap.summary}
                </div>
              </div>
              <button
                type="button"
                className="vm-btn"
                data-testid="history-restore-btn"
                onClick={() => {
                  restoreSnapshot(snap.id);
                  pushToast("success", t("history.restoredToast", { label: snap.label }));
                  close();
                }}
              >
                {t("history.restore")}
              </button>
              <button
                type="button"
                className="vm-btn ghost icon-only"
                data-testid="history-delete-btn"
                title={t("history.delete")}
                onClick={() => deleteSnapshot(snap.id)}
              >
                <Trash2 size={13} />
              </button>
            </div>
          ))}
        </div>
      )}
    </Modal>
  );
}
