// The symbols dialog: a search, six categories and a grid of characters; a click inserts one.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import { searchSymbols, SYMBOL_TABS, type SymbolCategory } from "../symbols";

export function SymbolsModal({ onInsert, onClose }: { onInsert: (char: string) => void; onClose: () => void }) {
  const { t } = useTranslation();
  const [query, setQuery] = useState("");
  const [category, setCategory] = useState<SymbolCategory | "all">("all");
  const shown = searchSymbols(query, category);
  return (
    <Modal label={t("writer.symbolsTitle")} maxWidth={520} testId="writer-symbols-modal" header={<strong>{t("writer.symbolsTitle")}</strong>} onClose={onClose} onDismiss={onClose}>
      <input
        className="vm-input"
        autoFocus
        style={{ width: "100%" }}
        data-testid="writer-symbols-search"
        placeholder={t("writer.symbolsSearch")}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
      />
      <div className="vm-writer-tool-row">
        {SYMBOL_TABS.map((tab) => (
          <button key={tab.id} type="button" className={`vm-btn ghost${category === tab.id ? " active" : ""}`} onClick={() => setCategory(tab.id)}>
            {t(tab.labelKey)}
          </button>
        ))}
      </div>
      <div className="vm-writer-sym-grid">
        {shown.map((s) => (
          <button
            key={s.char + s.category}
            type="button"
            className="vm-btn ghost"
            title={s.name}
            data-testid={`writer-sym-${s.char}`}
            onClick={() => {
              onInsert(s.char);
              onClose();
            }}
          >
            {s.char}
          </button>
        ))}
      </div>
    </Modal>
  );
}
