// Settings and diagnostics: the general page saves each change at once; the logs page reads the log.
import { useEffect, useState } from "react";
import { FileText, MessageSquare, Settings } from "lucide-react";
import { useTranslation } from "react-i18next";
import { openFeedbackPage } from "../assistant/feedback";
import { getBackend } from "../backend/get_backend";
import type { LogEntry } from "../model";
import { appStore, useAppStore } from "../store";
import type { SettingsPage } from "../store/types";
import { Modal } from "../frame/Modal";
import { GeneralPage } from "./GeneralPage";
import { LogsPage } from "./LogsPage";

export function SettingsDialog() {
  const { t } = useTranslation();
  const open = useAppStore((s) => s.settingsOpen);
  const requested = useAppStore((s) => s.settingsInitialTab);
  const close = useAppStore((s) => s.closeSettings);
  const [page, setPage] = useState<SettingsPage>(requested);
  const [logs, setLogs] = useState<LogEntry[]>([]);

  // The page follows a new request; otherwise the dialog keeps the page last shown.
  useEffect(() => setPage(requested), [requested]);

  useEffect(() => {
    if (!open || page !== "logs") return;
    let live = true;
    getBackend()
      .readLogs(120)
      .then((entries) => live && setLogs(entries))
      .catch(() => undefined); // the list stays as it was
    return () => {
      live = false;
    };
  }, [open, page]);

  // The typed gateway address lives here so that it survives closing the dialog.
  const ornivelUrl = useAppStore((s) => s.settings.ornivelUrl);
  const [typedUrl, setTypedUrl] = useState(ornivelUrl);
  useEffect(() => setTypedUrl(ornivelUrl), [ornivelUrl]);

  if (!open) return null;
  const feedback = () => {
    const { settings, appInfo } = appStore.getState();
    void openFeedbackPage(settings.language, appInfo?.version, appInfo?.platform);
  };
  const tabButton = (key: SettingsPage, label: string, icon?: React.ReactNode) => (
    <button
      type="button"
      className={`vm-btn ${page === key ? "active" : "ghost"}`}
      data-testid={`settings-tab-${key}`}
      onClick={() => setPage(key)}
    >
      {icon}
      {label}
    </button>
  );

  return (
    <Modal
      label={t("settings.title")}
      maxWidth={640}
      testId="settings-modal"
      header={
        <>
          <Settings size={16} />
          {t("settings.title")}
        </>
      }
      onClose={close}
      onDismiss={close}
      footer={
        <>
          <button type="button" className="vm-btn ghost" style={{ marginRight: "auto" }} onClick={feedback}>
            <MessageSquare size={14} />
            {t("app.feedback")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="settings-close-btn" onClick={close}>
            {t("app.close")}
          </button>
        </>
      }
    >
      <div style={{ display: "flex", gap: 6, marginBottom: 14 }}>
        {tabButton("general", t("settings.general"))}
        {tabButton("logs", t("settings.logsTab"), <FileText size={13} />)}
      </div>
      {page === "general" ? <GeneralPage typedUrl={typedUrl} onTypeUrl={setTypedUrl} /> : <LogsPage logs={logs} />}
    </Modal>
  );
}
