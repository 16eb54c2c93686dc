// The view's question before work that cannot be undone: its text, "Cancel" and the way on.
import { AlertTriangle } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../frame/Modal";
import type { Question } from "../state/view_store";

export function QuestionDialog({ question }: { question: Question }) {
  const { t } = useTranslation();
  return (
    <Modal
      label={t("pdf.questionTitle")}
      maxWidth={460}
      testId="pdf-question-modal"
      header={
        <>
          <AlertTriangle size={16} color="var(--vm-warning)" />
          {t("pdf.questionTitle")}
        </>
      }
      onClose={() => question.answer(false)}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-question-cancel" onClick={() => question.answer(false)}>
            {t("app.cancel")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="pdf-question-ok" onClick={() => question.answer(true)}>
            {t(question.okKey)}
          </button>
        </>
      }
    >
      <p data-testid="pdf-question-text">{t(question.textKey)}</p>
    </Modal>
  );
}
