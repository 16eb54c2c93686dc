// Asks for the password of a protected file; asked again after a wrong one.
import { useState, useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../frame/Modal";
import type { PdfSession } from "../render/session";

export function PasswordPrompt({ session }: { session: PdfSession }) {
  const request = useSyncExternalStore(
    (l) => session.subscribe(l),
    () => session.pendingPassword(),
  );
  if (request === null) return null;
  // Keyed by the request, so a wrong password comes back to an empty field.
  return <PasswordForm key={request.id} wrong={request.wrong} onAnswer={request.answer} onCancel={request.cancel} />;
}

function PasswordForm({ wrong, onAnswer, onCancel }: { wrong: boolean; onAnswer: (password: string) => void; onCancel: () => void }) {
  const { t } = useTranslation();
  const [password, setPassword] = useState("");
  return (
    <Modal
      label={t("pdf.passwordTitle")}
      maxWidth={420}
      testId="pdf-password-modal"
      header={<strong>{t("pdf.passwordTitle")}</strong>}
      onClose={onCancel}
      onDismiss={onCancel}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-password-cancel-btn" onClick={onCancel}>
            {t("app.cancel")}
          </button>
          <button type="submit" form="vm-pdf-password-form" className="vm-btn primary" data-testid="pdf-password-ok-btn">
            {t("pdf.passwordOpen")}
          </button>
        </>
      }
    >
      <form
        id="vm-pdf-password-form"
        className="vm-pdf-form"
        onSubmit={(e) => {
          e.preventDefault();
          onAnswer(password);
        }}
      >
        <p className="vm-pdf-hint" data-testid="pdf-password-message">
          {wrong ? t("pdf.passwordWrong") : t("pdf.passwordPrompt")}
        </p>
        <input autoFocus type="password" className="vm-input" data-testid="pdf-password-input" aria-label={t("pdf.passwordTitle")} value={password} onChange={(e) => setPassword(e.target.value)} />
      </form>
    </Modal>
  );
}
