import { AlertTriangle } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../../store";
import { Modal } from "../Modal";

/** The question before closing a tab with unsaved changes; only its buttons answer it. */
export function UnsavedChangesDialog() {
  const { t } = useTranslation();
  const tab = useAppStore((s) => s.tabs.find((x) => x.id === s.pendingCloseTabId));
  const confirm = useAppStore((s) => s.confirmCloseTab);
  if (tab === undefined) return null;
  return (
    <Modal
      label={t("app.unsavedTitle")}
      maxWidth={440}
      testId="unsaved-changes-modal"
      header={
        <>
          <AlertTriangle size={16} color="var(--vm-warning)" />
          {t("app.unsavedTitle")}
        </>
      }
      onClose={() => void confirm("cancel")}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="unsaved-cancel-btn" onClick={() => void confirm("cancel")}>
            {t("app.cancel")}
          </button>
          <button type="button" className="vm-btn danger" data-testid="unsaved-discard-btn" onClick={() => void confirm("discard")}>
            {t("app.discard")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="unsaved-save-btn" onClick={() => void confirm("save")}>
            {t("app.saveAndClose")}
          </button>
        </>
      }
    >
      {t("app.unsavedMessage", { title: tab.title })}
    </Modal>
  );
}
