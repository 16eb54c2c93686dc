// Scenario Manager: capture the changing cells' texts under a name, show a scenario in the sheet,
// and compare a result cell under every scenario on a summary sheet evaluated by the back end.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Layers, Trash2 } from "lucide-react";
import { Modal } from "../../../frame/Modal";
import type { Sheet, Workbook } from "../../../model";
import { getBackend } from "../../../backend/get_backend";
import { parseTargetCell } from "../../analysis/goal_seek";
import { captureScenarioValues, evaluateScenarios, parseChangingCells, readResult, scenarioSummarySheet, type Scenario } from "../../analysis/scenarios";
import { useEscapeFirst } from "./escape";

export interface ScenarioManagerDialogProps {
  workbook: Workbook;
  sheet: Sheet;
  activeSheetIdx: number;
  defaultChangingSpec: string;
  scenarios: readonly Scenario[];
  onSaveScenarios(list: Scenario[]): void;
  onApplyScenario(scenario: Scenario): void;
  onCreateSummarySheet(sheet: Sheet): void;
  onClose(): void;
}

const SHOWN_VALUES = 9;

export function ScenarioManagerDialog(props: ScenarioManagerDialogProps) {
  const { workbook, sheet, activeSheetIdx, scenarios, onSaveScenarios, onApplyScenario, onCreateSummarySheet, onClose } = props;
  const { t } = useTranslation();
  const [name, setName] = useState("");
  const [spec, setSpec] = useState(props.defaultChangingSpec.trim() !== "" ? props.defaultChangingSpec : "B2, B3");
  const [resultCell, setResultCell] = useState("B6");
  const [captured, setCaptured] = useState<Record<string, string>>(() => captureScenarioValues(sheet, parseChangingCells(spec)));
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const closed = useRef(false);
  useEffect(() => () => void (closed.current = true), []);
  useEscapeFirst(onClose);

  const keys = Object.keys(captured);
  const save = () => {
    const now = new Date();
    onSaveScenarios([...scenarios, { id: `sc-${now.getTime()}`, name: name.trim(), values: { ...captured }, createdAt: now.toISOString() }]);
    setName("");
  };

  const summary = async () => {
    const cell = parseTargetCell(resultCell);
    if (cell === null) return;
    setBusy(true);
    setMessage(null);
    const started = workbook;
    const label = resultCell.trim().toUpperCase();
    try {
      const current = readResult(started.sheets[activeSheetIdx], cell);
      const results = await evaluateScenarios(started, activeSheetIdx, cell, scenarios, async (w) => (await getBackend().recalculateWorkbook(w)).workbook);
      if (closed.current) return;
      onCreateSummarySheet(scenarioSummarySheet({ sheet: started.sheets[activeSheetIdx], resultCell: label, current, results, locale: started.formulaLocale ?? "en" }));
      onClose();
    } catch (e) {
      if (!closed.current) setMessage(String(e instanceof Error ? e.message : e));
    } finally {
      if (!closed.current) setBusy(false);
    }
  };

  const label = { display: "grid", gap: 4, fontSize: 12 } as const;
  return (
    <Modal
      label={t("calc.scenarioTitle")}
      maxWidth={560}
      testId="calc-scenario-modal"
      header={
        <>
          <Layers size={16} /> <strong>{t("calc.scenarioTitle")}</strong>
        </>
      }
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button
            type="button"
            className="vm-btn"
            data-testid="calc-scenario-summary-btn"
            disabled={scenarios.length === 0 || busy || resultCell.trim() === ""}
            onClick={() => void summary()}
          >
            {t("calc.scenarioSummaryBtn")}
          </button>
          <span style={{ flex: 1 }} />
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.close")}</button>
        </>
      }
    >
      <div style={{ display: "grid", gap: 10 }}>
        <label style={label}>
          {t("calc.scenarioName")}
          <input className="vm-input" data-testid="calc-scenario-name-input" placeholder={t("calc.scenarioNamePlaceholder")} value={name} onChange={(e) => setName(e.target.value)} />
        </label>
        <div style={{ display: "grid", gridTemplateColumns: "1fr auto 110px", gap: 8, alignItems: "end" }}>
          <label style={label}>
            {t("calc.scenarioChangingCells")}
            <input className="vm-input" data-testid="calc-scenario-cells-input" value={spec} onChange={(e) => setSpec(e.target.value)} />
          </label>
          <button type="button" className="vm-btn" data-testid="calc-scenario-capture-btn" onClick={() => setCaptured(captureScenarioValues(sheet, parseChangingCells(spec)))}>
            {t("calc.scenarioCapture")}
          </button>
          <label style={label}>
            {t("calc.scenarioResultCell")}
            <input className="vm-input" data-testid="calc-scenario-result-cell" value={resultCell} onChange={(e) => setResultCell(e.target.value)} />
          </label>
        </div>
        {keys.length > 0 && (
          <div style={{ display: "grid", gridTemplateColumns: "repeat(3, 1fr)", gap: 6 }}>
            {keys.slice(0, SHOWN_VALUES).map((key) => (
              <label key={key} style={{ display: "flex", alignItems: "center", gap: 6, fontSize: 12 }}>
                <span style={{ fontFamily: "var(--vm-font-mono)", minWidth: 34 }}>{key}</span>
                <input
                  className="vm-input"
                  data-testid="calc-scenario-value-input"
                  value={captured[key]}
                  onChange={(e) => {
                    const v = e.target.value;
                    setCaptured((c) => ({ ...c, [key]: v }));
                  }}
                />
              </label>
            ))}
          </div>
        )}
        <div>
          <button type="button" className="vm-btn primary" data-testid="calc-scenario-add-btn" disabled={name.trim() === "" || keys.length === 0} onClick={save}>
            {t("calc.scenarioSave")}
          </button>
        </div>
        {scenarios.length === 0 ? (
          <div style={{ color: "var(--vm-fg-muted)", fontSize: 12 }}>{t("calc.scenarioEmpty")}</div>
        ) : (
          <div style={{ display: "grid", gap: 4, maxHeight: 220, overflow: "auto" }}>
            {scenarios.map((s) => (
              <div key={s.id} data-testid="calc-scenario-item" style={{ display: "flex", alignItems: "center", gap: 8, fontSize: 12, padding: "4px 6px", border: "1px solid var(--vm-border)", borderRadius: 6 }}>
                <strong>{s.name}</strong>
                <span style={{ flex: 1, color: "var(--vm-fg-muted)", overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>
                  {Object.entries(s.values).map(([k, v]) => `${k}=${v}`).join(" · ")}
                </span>
                <button type="button" className="vm-btn" data-testid="calc-scenario-show-btn" onClick={() => onApplyScenario(s)}>
                  {t("calc.scenarioShow")}
                </button>
                <button
                  type="button"
                  className="vm-btn ghost icon-only"
                  data-testid="calc-scenario-delete-btn"
                  aria-label={t("calc.scenarioDelete")}
                  title={t("calc.scenarioDelete")}
                  onClick={() => onSaveScenarios(scenarios.filter((x) => x !== s))}
                >
                  <Trash2 size={13} />
                </button>
              </div>
            ))}
          </div>
        )}
        {message !== null && (
          <div data-testid="calc-scenario-message" style={{ color: "var(--vm-danger)", fontSize: 12 }}>{message}</div>
        )}
      </div>
    </Modal>
  );
}
