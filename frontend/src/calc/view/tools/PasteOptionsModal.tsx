// Paste special: mode, operation, skip blanks and transpose for the copied block.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import { DialogBox } from "../../../frame/Modal";
import type { PasteSpecialOptions } from "../../tools/paste_options";

const MODES: [PasteSpecialOptions["mode"], string][] = [
  ["all", "calc.psModeAll"],
  ["values", "calc.psModeValues"],
  ["formulas", "calc.psModeFormulas"],
  ["formats", "calc.psModeFormats"],
];
const OPS: [PasteSpecialOptions["op"], string][] = [
  ["none", "calc.psOpNone"],
  ["add", "calc.psOpAdd"],
  ["sub", "calc.psOpSub"],
  ["mul", "calc.psOpMul"],
  ["div", "calc.psOpDiv"],
];

export function PasteSpecialModal({ sourceLabel, onApply, onClose }: { sourceLabel: string; onApply(o: PasteSpecialOptions): void; onClose(): void }) {
  const { t } = useTranslation();
  const [mode, setMode] = useState<PasteSpecialOptions["mode"]>("values");
  const [op, setOp] = useState<PasteSpecialOptions["op"]>("none");
  const [skipBlanks, setSkipBlanks] = useState(false);
  const [transpose, setTranspose] = useState(false);
  const radio = <T extends string>(name: string, value: T, current: T, set: (v: T) => void, label: string, testId: string) => (
    <label key={value} style={{ display: "flex", gap: 6, alignItems: "center" }}>
      <input type="radio" name={name} data-testid={testId} checked={current === value} onChange={() => set(value)} /> {label}
    </label>
  );
  // Its own overlay above everything else, also above other dialogs and menus.
  return (
    <DialogBox
      data-testid="calc-paste-special-modal"
      role="dialog"
      aria-modal="true"
      aria-label={t("calc.pasteSpecial")}
      style={{ position: "fixed", inset: 0, zIndex: 1300, background: "rgba(6, 16, 32, 0.52)", backdropFilter: "blur(6px)", display: "flex", alignItems: "center", justifyContent: "center" }}
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
      onKeyDown={(e) => {
        if (e.key === "Escape") onClose();
      }}
    >
      <div className="vm-modal" style={{ width: "min(420px, 94vw)", maxWidth: "none" }}>
        <div className="vm-modal-header" style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <strong style={{ flex: 1 }}>{t("calc.pasteSpecial")}</strong>
          <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={onClose}>
            <X size={14} />
          </button>
        </div>
        <div className="vm-modal-body">
      <div style={{ display: "grid", gap: 10, fontSize: 12 }}>
        <div>
          {t("calc.psSource")}: <strong style={{ fontFamily: "var(--vm-font-mono, monospace)" }}>{sourceLabel}</strong>
        </div>
        <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 12 }}>
          <div style={{ display: "grid", gap: 4 }}>
            <strong>{t("calc.psPaste")}</strong>
            {MODES.map(([id, key]) => radio("ps-mode", id, mode, setMode, t(key), `calc-ps-mode-${id}`))}
          </div>
          <div style={{ display: "grid", gap: 4 }}>
            <strong>{t("calc.psOperation")}</strong>
            {OPS.map(([id, key]) => radio("ps-op", id, op, setOp, t(key), `calc-ps-op-${id}`))}
          </div>
        </div>
        <label style={{ display: "flex", gap: 6, alignItems: "center" }}>
          <input type="checkbox" data-testid="calc-ps-skip-blanks" checked={skipBlanks} onChange={(e) => setSkipBlanks(e.target.checked)} /> {t("calc.psSkipBlanks")}
        </label>
        <label style={{ display: "flex", gap: 6, alignItems: "center" }}>
          <input type="checkbox" data-testid="calc-ps-transpose" checked={transpose} onChange={(e) => setTranspose(e.target.checked)} /> {t("calc.psTranspose")}
        </label>
      </div>
        </div>
        <div className="vm-modal-footer">
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="calc-ps-apply-btn"
            onClick={() => {
              onApply({ mode, op, skipBlanks, transpose });
              onClose();
            }}
          >
            {t("app.apply")}
          </button>
        </div>
      </div>
    </DialogBox>
  );
}
