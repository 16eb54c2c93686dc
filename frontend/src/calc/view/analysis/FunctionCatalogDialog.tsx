// Functions (fx): the example catalogue by category, or every match of a search; a pick hands the
// example to the editor.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { FunctionSquare } from "lucide-react";
import { Modal } from "../../../frame/Modal";
import type { FormulaLocale } from "../../../model";
import { functionCatalog, searchCatalog } from "../../analysis/catalog";

export interface FunctionCatalogDialogProps {
  locale: FormulaLocale | string;
  onInsert(example: string): void;
  onClose(): void;
}

export function FunctionCatalogDialog({ locale, onInsert, onClose }: FunctionCatalogDialogProps) {
  const { t } = useTranslation();
  const [category, setCategory] = useState(functionCatalog[0].id);
  const [search, setSearch] = useState("");
  const tr = locale === "tr";
  const searching = search.trim() !== "";
  const list = searching ? searchCatalog(search) : (functionCatalog.find((c) => c.id === category)?.items ?? []);
  return (
    <Modal
      label={t("calc.funcWizard")}
      maxWidth={640}
      testId="calc-func-modal"
      header={
        <>
          <FunctionSquare size={16} /> <strong>{t("calc.funcWizard")}</strong>
        </>
      }
      onClose={onClose}
      onDismiss={onClose}
    >
      <div style={{ display: "flex", gap: 8, alignItems: "center", marginBottom: 8 }}>
        <input
          className="vm-input"
          data-testid="calc-func-search-input"
          autoFocus
          style={{ flex: 1 }}
          placeholder={t("calc.funcSearchPlaceholder")}
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        {searching && (
          <span className="vm-badge" data-testid="calc-func-search-count">{list.length}</span>
        )}
      </div>
      {!searching && (
        <div style={{ display: "flex", flexWrap: "wrap", gap: 4, marginBottom: 8 }}>
          {functionCatalog.map((c) => (
            <button key={c.id} type="button" className={`vm-btn${c.id === category ? " active" : ""}`} data-testid={`calc-func-cat-${c.id}`} onClick={() => setCategory(c.id)}>
              {tr ? c.labelTr : c.labelEn}
            </button>
          ))}
        </div>
      )}
      <div data-testid="calc-func-list" style={{ maxHeight: 340, overflowY: "auto", display: "grid", gap: 2 }}>
        {list.length === 0 ? (
          <div style={{ fontSize: 12, color: "var(--vm-fg-muted)", padding: 8 }}>{t("calc.funcSearchEmpty")}</div>
        ) : (
          list.map((e) => {
            const text = tr ? e.tr : e.en;
            return (
              <button
                key={e.en}
                type="button"
                className="vm-btn ghost"
                data-testid="calc-func-item"
                style={{ display: "grid", justifyItems: "start", textAlign: "left", gap: 2, padding: "5px 8px", height: "auto" }}
                onClick={() => {
                  onInsert(text);
                  onClose();
                }}
              >
                <span style={{ fontFamily: "var(--vm-font-mono, monospace)", fontWeight: 700, fontSize: 12 }}>{text}</span>
                <span style={{ fontSize: 11, color: "var(--vm-fg-muted)" }}>{tr ? e.descTr : e.descEn}</span>
              </button>
            );
          })
        )}
      </div>
    </Modal>
  );
}
