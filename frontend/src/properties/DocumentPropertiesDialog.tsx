import { useEffect, useState } from "react";
import { FileText } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";
import { nowIso } from "../util/time";
import { Modal } from "../frame/Modal";
import { appliedMetadata, fieldsOf, type MetadataFields } from "./metadata_form";
import { localeForLanguage } from "../i18n/language";

export function DocumentPropertiesDialog() {
  const { t, i18n } = useTranslation();
  const open = useAppStore((s) => s.propertiesOpen);
  // Read only while open: a closed dialog is not drawn again on every edit of the document.
  const tab = useAppStore((s) => (s.propertiesOpen ? s.tabs.find((x) => x.id === s.activeTabId) : undefined));
  const setOpen = useAppStore((s) => s.setPropertiesOpen);
  const updateMetadata = useAppStore((s) => s.updateActiveMetadata);
  const pushToast = useAppStore((s) => s.pushToast);
  const metadata = tab?.document.payload.metadata;
  const [fields, setFields] = useState<MetadataFields | null>(null);
  const visible = open && tab !== undefined && metadata !== undefined;

  // Dropping the draft on close keeps a reopened dialog from showing the last draft for a frame.
  useEffect(() => {
    setFields(visible ? fieldsOf(metadata) : null);
  }, [visible, metadata]);

  if (!visible || fields === null) return null;
  const close = () => setOpen(false);
  const apply = () => {
    updateMetadata(appliedMetadata(fields, tab.title, nowIso()));
    pushToast("success", t("app.docPropsSaved"));
    close();
  };
  const input = (key: keyof MetadataFields, label: string, testId: string) => (
    <label style={{ display: "flex", flexDirection: "column", gap: 4, marginBottom: 10, flex: 1 }}>
      <span style={{ fontSize: 12 }}>{label}</span>
      <input
        className="vm-input"
        data-testid={testId}
        value={fields[key]}
        onChange={(e) => setFields({ ...fields, [key]: e.target.value })}
      />
    </label>
  );

  return (
    <Modal
      label={t("app.docProps")}
      maxWidth={480}
      testId="doc-properties-modal"
      header={
        <>
          <FileText size={16} />
          {t("app.docProps")}
        </>
      }
      onClose={close}
      onDismiss={close}
      footer={
        <>
          <button type="button" className="vm-btn" onClick={close}>
            {t("app.cancel")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="doc-prop-save-btn" onClick={apply}>
            {t("app.apply")}
          </button>
        </>
      }
    >
      {input("title", t("app.docPropTitle"), "doc-prop-title")}
      {input("author", t("app.docPropAuthor"), "doc-prop-author")}
      {input("subject", t("app.docPropSubject"), "doc-prop-subject")}
      <div style={{ display: "flex", gap: 10, alignItems: "flex-end" }}>
        {input("keywords", t("app.docPropKeywords"), "doc-prop-keywords")}
        <label style={{ display: "flex", flexDirection: "column", gap: 4, marginBottom: 10, width: 110 }}>
          <span style={{ fontSize: 12 }}>{t("app.docPropLang")}</span>
          <select className="vm-select" value={fields.language} onChange={(e) => setFields({ ...fields, language: e.target.value })}>
            {["tr", "en", "de", "fr"].map((code) => (
              <option key={code} value={code}>
                {code.toUpperCase()}
              </option>
            ))}
          </select>
        </label>
      </div>
      <div style={{ padding: 10, borderRadius: 8, background: "var(--vm-surface-subtle)", fontSize: 12 }}>
        <div>
          Format: {tab.format.toUpperCase()} · {t("app.docPropCreated")}:{" "}
          {metadata.createdAt ? new Date(metadata.createdAt).toLocaleString(localeForLanguage(i18n.language)) : "—"}
        </div>
        {tab.path !== null && (
          <div style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>Path: {tab.path}</div>
        )}
      </div>
    </Modal>
  );
}
