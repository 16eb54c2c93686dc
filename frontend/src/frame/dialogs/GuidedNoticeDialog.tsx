import { Info } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../../store";
import { Modal } from "../Modal";

export function GuidedNoticeDialog() {
  const { t } = useTranslation();
  const notice = useAppStore((s) => s.guidedNotice);
  const setNotice = useAppStore((s) => s.setGuidedNotice);
  if (notice === null) return null;
  const close = () => setNotice(null);
  return (
    <Modal
      label={notice.title}
      maxWidth={460}
      testId="guided-notice-modal"
      header={
        <>
          <Info size={16} color="var(--vm-accent)" />
          {notice.title}
        </>
      }
      onClose={close}
      onDismiss={close}
      footer={
        <button type="button" className="vm-btn primary" onClick={close}>
          {t("app.close")}
        </button>
      }
    >
      <div style={{ whiteSpace: "pre-wrap" }}>{notice.body}</div>
    </Modal>
  );
}
