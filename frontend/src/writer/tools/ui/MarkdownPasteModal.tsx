// Paste Markdown, see how many blocks it makes, and append them to the document.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { WriterBlock } from "../../../model";
import { Modal } from "../../../frame/Modal";
import { parseMarkdownBlocks } from "../markdown";

export function MarkdownPasteModal({ onInsertBlocks, onClose }: { onInsertBlocks: (blocks: WriterBlock[]) => void; onClose: () => void }) {
  const { t } = useTranslation();
  const [text, setText] = useState("");
  const blocks = useMemo(() => parseMarkdownBlocks(text), [text]);
  return (
    <Modal
      label={t("writer.mdPasteTitle")}
      maxWidth={640}
      testId="writer-md-modal"
      header={<strong>{t("writer.mdPasteTitle")}</strong>}
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <span className={`vm-badge${blocks.length > 0 ? " success" : ""}`} data-testid="writer-md-ready" style={{ marginRight: "auto" }}>
            {t("writer.mdPasteReady", { count: blocks.length })}
          </span>
          <button type="button" className="vm-btn ghost" onClick={onClose}>
            {t("app.cancel")}
          </button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="writer-md-insert-btn"
            disabled={blocks.length === 0}
            onClick={() => {
              onInsertBlocks(blocks);
              onClose();
            }}
          >
            {t("writer.mdPasteApply")}
          </button>
        </>
      }
    >
      <p style={{ marginTop: 0, color: "var(--vm-fg-secondary)" }}>{t("writer.mdPasteHint")}</p>
      <textarea
        className="vm-input"
        autoFocus
        rows={8}
        style={{ width: "100%", fontFamily: "var(--vm-font-mono)" }}
        data-testid="writer-md-input"
        placeholder={t("writer.mdPastePlaceholder")}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
    </Modal>
  );
}
