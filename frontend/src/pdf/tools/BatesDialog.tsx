// Bates numbers on every page: prefix, suffix, start, digits and position, with a preview.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import { Modal } from "../../frame/Modal";
import { batesLabel, batesStamps, hasPrefix, withoutPrefix, type BatesOptions, type BatesPosition } from "../ops/page_stamps";
import type { PageToolProps } from "./page_tool_props";

const toast = (tone: "success" | "info" | "error", message: string) => appStore.getState().pushToast(tone, message);

export function BatesDialog(p: PageToolProps) {
  const { t } = useTranslation();
  const [o, setO] = useState<BatesOptions>({ prefix: "DOC-", suffix: "", startNum: 1, digits: 4, position: "br" });
  const list = p.pdf.annotations;
  const n = Math.max(1, p.total);
  const preview = n === 1 ? batesLabel(o, 0) : `${batesLabel(o, 0)} → ${batesLabel(o, n - 1)}`;
  return (
    <Modal label={t("pdf.batesTitle")} maxWidth={440} testId="pdf-bates-modal" header={<strong>{t("pdf.batesTitle")}</strong>} onClose={p.onClose} onDismiss={p.onClose}
      footer={
        <>
          {hasPrefix(list, "STAMP_BATES:") && (
            <button type="button" className="vm-btn" data-testid="pdf-bates-clear-btn" onClick={() => { p.onAnnotations(withoutPrefix(list, "STAMP_BATES:")); toast("info", t("pdf.batesCleared")); p.onClose(); }}>
              {t("pdf.batesClear")}
            </button>
          )}
          <button type="button" className="vm-btn primary" data-testid="pdf-bates-apply-btn" onClick={() => { p.onAnnotations([...withoutPrefix(list, "STAMP_BATES:"), ...batesStamps(o, n, p.author, new Date())]); toast("success", t("pdf.batesApplied", { count: n })); p.onClose(); }}>
            {t("pdf.batesApply", { count: n })}
          </button>
        </>
      }
    >
      <div className="vm-pdf-form">
        <label>{t("pdf.batesPrefix")}<input className="vm-input" data-testid="pdf-bates-prefix" value={o.prefix} onChange={(e) => setO({ ...o, prefix: e.target.value })} /></label>
        <label>{t("pdf.batesSuffix")}<input className="vm-input" data-testid="pdf-bates-suffix" value={o.suffix} onChange={(e) => setO({ ...o, suffix: e.target.value })} /></label>
        <label>{t("pdf.batesStart")}<input className="vm-input" type="number" min={0} data-testid="pdf-bates-start" value={o.startNum} onChange={(e) => setO({ ...o, startNum: Math.max(0, Math.trunc(Number(e.target.value) || 0)) })} /></label>
        <label>{t("pdf.batesDigits")}
          <select className="vm-select" data-testid="pdf-bates-digits" value={o.digits} onChange={(e) => setO({ ...o, digits: Number(e.target.value) })}>
            {[3, 4, 5, 6, 8].map((d) => <option key={d} value={d}>{d}</option>)}
          </select>
        </label>
        <label>{t("pdf.batesPosition")}
          <select className="vm-select" data-testid="pdf-bates-position" value={o.position} onChange={(e) => setO({ ...o, position: e.target.value as BatesPosition })}>
            <option value="br">{t("pdf.batesPosBR")}</option>
            <option value="bl">{t("pdf.batesPosBL")}</option>
            <option value="tr">{t("pdf.batesPosTR")}</option>
            <option value="tl">{t("pdf.batesPosTL")}</option>
          </select>
        </label>
        <div>{t("pdf.batesPreview")}: <code data-testid="pdf-bates-preview">{preview}</code></div>
      </div>
    </Modal>
  );
}
