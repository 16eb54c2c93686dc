// Template fields: fill the {{fields}} of the document once, or merge records from pasted CSV or
// an open workbook into a new document.
import { useMemo, useState } from "react";
import { Braces } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { Workbook, WriterBlock } from "../../../model";
import { cellDisplayText } from "../../../calc/format/display";
import { listPlaceholders, recordsFromSheet, recordsFromText, type MergeRecord } from "../../review/fields";
import "./review.css";

export interface CalcTabSource {
  id: string;
  title: string;
  workbook: Workbook;
}

export interface VariablesModalProps {
  blocks: WriterBlock[];
  calcTabs: CalcTabSource[];
  onInsertPlaceholder: (text: string) => void;
  onApplyValues: (values: MergeRecord) => void;
  onRunMailMerge: (records: MergeRecord[]) => void;
  onClose: () => void;
}

const QUICK_TR = ["Şirket_Adı", "Ad_Soyad", "Tarih", "Tutar", "Belge_No"];
const QUICK_EN = ["Company_Name", "Full_Name", "Date", "Amount", "Doc_Number"];

function sheetOf(workbook: Workbook) {
  return workbook.sheets[workbook.activeSheet] ?? workbook.sheets[0] ?? null;
}

export function VariablesModal({ blocks, calcTabs, onInsertPlaceholder, onApplyValues, onRunMailMerge, onClose }: VariablesModalProps) {
  const { t, i18n } = useTranslation();
  const [tab, setTab] = useState<"single" | "merge">("single");
  const [values, setValues] = useState<Map<string, string>>(() => new Map());
  const [custom, setCustom] = useState("");
  const [pasted, setPasted] = useState("");
  const [source, setSource] = useState("");

  const fields = useMemo(() => listPlaceholders(blocks), [blocks]);
  const filled = fields.filter((f) => (values.get(f) ?? "").trim() !== "").length;
  const records = useMemo(() => {
    if (source === "") return recordsFromText(pasted);
    const found = calcTabs.find((c) => c.id === source);
    const sheet = found ? sheetOf(found.workbook) : null;
    return sheet ? recordsFromSheet(sheet, cellDisplayText) : [];
  }, [source, pasted, calcTabs]);

  const turkish = i18n.language.startsWith("tr");
  const quick = turkish ? QUICK_TR : QUICK_EN;
  const insertCustom = () => {
    const name = custom.trim().replace(/\s+/g, "_");
    if (name === "") return;
    onInsertPlaceholder(`{{${name}}}`);
    setCustom("");
  };
  const csvPlaceholder = fields.length > 0 ? `${fields.join(",")}\n${fields.map((f) => `${f}_1`).join(",")}` : t("writer.mailMergeSample");

  const header = (
    <>
      <Braces size={16} />
      <strong>{t("writer.variables")}</strong>
    </>
  );
  const footer =
    tab === "single" ? (
      <>
        <button type="button" className="vm-btn" onClick={onClose}>
          {t("app.cancel")}
        </button>
        <button
          type="button"
          className="vm-btn primary"
          data-testid="writer-variables-apply-btn"
          disabled={filled === 0}
          onClick={() => {
            onApplyValues(values);
            onClose();
          }}
        >
          {t("writer.variablesApply", { count: filled })}
        </button>
      </>
    ) : (
      <>
        <span className={`vm-badge${records.length > 0 ? " success" : ""}`} style={{ marginRight: "auto" }}>
          {t("writer.mailMergeReady", { count: records.length })}
        </span>
        <button type="button" className="vm-btn" onClick={onClose}>
          {t("app.cancel")}
        </button>
        <button
          type="button"
          className="vm-btn primary"
          data-testid="writer-mailmerge-run-btn"
          disabled={records.length === 0}
          onClick={() => {
            onRunMailMerge(records);
            onClose();
          }}
        >
          {t("writer.mailMergeRun", { count: records.length })}
        </button>
      </>
    );

  return (
    <Modal label={t("writer.variables")} maxWidth={640} testId="writer-variables-modal" header={header} onClose={onClose} onDismiss={onClose} footer={footer}>
      <div className="vm-rrow" style={{ gap: 4, marginBottom: 8 }}>
        <button type="button" className={`vm-btn ghost${tab === "single" ? " active" : ""}`} onClick={() => setTab("single")}>
          {t("writer.variablesSingleTab")}
        </button>
        <button type="button" className={`vm-btn ghost${tab === "merge" ? " active" : ""}`} data-testid="writer-mailmerge-tab" onClick={() => setTab("merge")}>
          {t("writer.mailMergeTab")}
        </button>
      </div>
      {tab === "single" ? (
        <div style={{ display: "flex", flexDirection: "column", gap: 8 }}>
          <p className="vm-writer-side-empty">{t("writer.variablesHint")}</p>
          <div className="vm-rrow" style={{ gap: 4, flexWrap: "wrap" }}>
            <span>{t("writer.variablesQuickInsert")}</span>
            {quick.map((name) => (
              <button key={name} type="button" className="vm-btn ghost" data-testid={`writer-var-chip-${name}`} onClick={() => onInsertPlaceholder(`{{${name}}}`)}>
                + {`{{${name}}}`}
              </button>
            ))}
          </div>
          <div className="vm-rrow" style={{ gap: 4 }}>
            <input
              className="vm-input"
              data-testid="writer-var-custom-input"
              placeholder={t("writer.variablesCustomPlaceholder")}
              value={custom}
              onChange={(e) => setCustom(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") insertCustom();
              }}
            />
            <button type="button" className="vm-btn" disabled={custom.trim() === ""} onClick={insertCustom}>
              {t("writer.variablesInsertBtn")}
            </button>
          </div>
          {fields.length === 0 ? (
            <p className="vm-writer-side-empty" style={{ border: "1px dashed var(--vm-border)", padding: 8 }}>
              {t("writer.variablesEmpty")}
            </p>
          ) : (
            <div className="vm-writer-review-list">
              {fields.map((f) => (
                <label key={f} className="vm-rrow" style={{ gap: 8 }}>
                  <span className="vm-writer-review-mono" style={{ minWidth: 140 }}>{`{{${f}}}`}</span>
                  <input
                    className="vm-input"
                    style={{ flex: 1 }}
                    data-testid={`writer-var-input-${f}`}
                    placeholder={f.replace(/_/g, " ")}
                    value={values.get(f) ?? ""}
                    onChange={(e) => setValues((old) => new Map(old).set(f, e.target.value))}
                  />
                </label>
              ))}
            </div>
          )}
        </div>
      ) : (
        <div style={{ display: "flex", flexDirection: "column", gap: 8 }}>
          <p className="vm-writer-side-empty">{t("writer.mailMergeHint")}</p>
          {calcTabs.length > 0 && (
            <div className="vm-rrow" style={{ gap: 4, flexWrap: "wrap" }}>
              <span>{t("writer.mailMergeFromCalc")}</span>
              <button type="button" className={`vm-btn ghost${source === "" ? " active" : ""}`} onClick={() => setSource("")}>
                CSV / TSV
              </button>
              {calcTabs.map((c) => (
                <button key={c.id} type="button" className={`vm-btn ghost${source === c.id ? " active" : ""}`} data-testid={`writer-mailmerge-source-${c.id}`} onClick={() => setSource(c.id)}>
                  {c.title}
                </button>
              ))}
            </div>
          )}
          {source === "" && (
            <textarea className="vm-input vm-writer-review-mono" rows={5} data-testid="writer-mailmerge-csv" placeholder={csvPlaceholder} value={pasted} onChange={(e) => setPasted(e.target.value)} />
          )}
        </div>
      )}
    </Modal>
  );
}
