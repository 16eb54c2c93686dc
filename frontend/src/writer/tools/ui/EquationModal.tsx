// The equation dialog: presets, quick tokens, a TeX-like input and its Unicode preview.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import { appendToken, EQUATION_PRESETS, QUICK_TOKENS, texToUnicode } from "../tex";

export function EquationModal({ onInsert, onClose }: { onInsert: (text: string) => void; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const [input, setInput] = useState(EQUATION_PRESETS[0].tex);
  const converted = texToUnicode(input);
  const turkish = i18n.language.startsWith("tr");
  return (
    <Modal
      label={t("writer.equationTitle")}
      maxWidth={640}
      testId="writer-equation-modal"
      header={<strong>{t("writer.equationTitle")}</strong>}
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn ghost" onClick={onClose}>
            {t("app.cancel")}
          </button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="writer-equation-insert-btn"
            disabled={converted === ""}
            onClick={() => {
              onInsert(converted);
              onClose();
            }}
          >
            {t("writer.equationInsert")}
          </button>
        </>
      }
    >
      <p style={{ marginTop: 0, color: "var(--vm-fg-secondary)" }}>{t("writer.equationHint")}</p>
      <div className="vm-writer-tool-row">
        {EQUATION_PRESETS.map((p) => (
          <button key={p.id} type="button" className="vm-btn" data-testid={`writer-eq-preset-${p.id}`} onClick={() => setInput(p.tex)}>
            {turkish ? p.tr : p.en}
          </button>
        ))}
      </div>
      <div className="vm-writer-tool-row">
        {QUICK_TOKENS.map((token) => (
          <button key={token} type="button" className="vm-btn ghost" title={token} onClick={() => setInput((v) => appendToken(v, token))}>
            {texToUnicode(token) || token}
          </button>
        ))}
      </div>
      <textarea
        className="vm-input"
        rows={2}
        style={{ width: "100%", fontFamily: "var(--vm-font-mono)" }}
        data-testid="writer-equation-input"
        placeholder={"E = mc^2  or  \\sum_{i=1}^n x_i"}
        value={input}
        onChange={(e) => setInput(e.target.value)}
      />
      <div data-testid="writer-equation-preview" style={{ textAlign: "center", fontFamily: "Georgia, serif", fontStyle: "italic", fontSize: "20pt", padding: 12 }}>
        {converted === "" ? "—" : converted}
      </div>
    </Modal>
  );
}
