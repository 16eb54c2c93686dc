// Edits the document's metadata, which the file writers and the PDF export carry.
import { useState } from "react";
import { Info } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { DocumentMetadata } from "../../../model";
import { LANGUAGE_CHOICES, propertyFields, savedMetadata, type PropertyFields } from "../../review/properties";
import "./review.css";

export interface DocumentPropertiesModalProps {
  metadata: DocumentMetadata;
  onSave: (metadata: DocumentMetadata) => void;
  onClose: () => void;
}

export function DocumentPropertiesModal({ metadata, onSave, onClose }: DocumentPropertiesModalProps) {
  const { t } = useTranslation();
  const [f, setF] = useState<PropertyFields>(() => propertyFields(metadata));
  const field = (key: keyof PropertyFields) => ({ value: f[key], onChange: (e: { target: { value: string } }) => setF((old) => ({ ...old, [key]: e.target.value })) });
  const known = LANGUAGE_CHOICES.some(([code]) => code === f.language);
  const header = (
    <>
      <Info size={16} />
      <strong>{t("writer.docProperties")}</strong>
    </>
  );
  const footer = (
    <>
      <button type="button" className="vm-btn" onClick={onClose}>
        {t("app.cancel")}
      </button>
      <button
        type="button"
        className="vm-btn primary"
        data-testid="writer-meta-save-btn"
        onClick={() => {
          onSave(savedMetadata(metadata, f));
          onClose();
        }}
      >
        {t("app.apply")}
      </button>
    </>
  );
  return (
    <Modal label={t("writer.docProperties")} maxWidth={520} testId="writer-meta-modal" header={header} onClose={onClose} onDismiss={onClose} footer={footer}>
      <div style={{ display: "flex", flexDirection: "column", gap: 8 }}>
        <label>
          {t("writer.metaTitle")}
          <input className="vm-input" style={{ width: "100%" }} data-testid="writer-meta-title" {...field("title")} />
        </label>
        <label>
          {t("writer.metaAuthor")}
          <input className="vm-input" style={{ width: "100%" }} data-testid="writer-meta-author" {...field("author")} />
        </label>
        <label>
          {t("writer.metaSubject")}
          <input className="vm-input" style={{ width: "100%" }} data-testid="writer-meta-subject" {...field("subject")} />
        </label>
        <label>
          {t("writer.metaKeywords")}
          <input className="vm-input" style={{ width: "100%" }} data-testid="writer-meta-keywords" placeholder={t("writer.metaKeywordsPlaceholder")} {...field("keywords")} />
        </label>
        <label>
          {t("writer.metaLanguage")}
          <select className="vm-select" style={{ width: "100%" }} data-testid="writer-meta-language" {...field("language")}>
            {!known && <option value={f.language}>{f.language}</option>}
            {LANGUAGE_CHOICES.map(([code, label]) => (
              <option key={code} value={code}>
                {label}
              </option>
            ))}
          </select>
        </label>
      </div>
    </Modal>
  );
}
