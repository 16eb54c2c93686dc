// The three-zone header and footer: six templates with tokens, a page range and a preview.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { appStore } from "../../store";
import { Modal } from "../../frame/Modal";
import { fillHfTokens, hasPrefix, headerFooterStamps, withoutPrefix } from "../ops/page_stamps";
import type { PageToolProps } from "./page_tool_props";

const toast = (tone: "success" | "info" | "error", message: string) => appStore.getState().pushToast(tone, message);

const HF_FIELDS = ["pdf-hf-header-left", "pdf-hf-header-center", "pdf-hf-header-right", "pdf-hf-footer-left", "pdf-hf-footer-center", "pdf-hf-footer-right"];

export function HeaderFooterDialog(p: PageToolProps) {
  const { t, i18n } = useTranslation();
  const [zones, setZones] = useState(["{{title}}", "", "{{date}}", "", "{{page}} / {{total}}", ""]);
  const [range, setRange] = useState("");
  const list = p.pdf.annotations;
  const n = Math.max(1, p.total);
  const title = p.pdf.metadata.title;
  const previewDate = new Date().toLocaleDateString(i18n.language === "tr" ? "tr-TR" : "en-US");
  const fill = (z: number) => fillHfTokens(zones[z], { page: 1, total: n, date: previewDate, title }).trim();
  const labels = ["hfLeft", "hfCenter", "hfRight"];
  return (
    <Modal label={t("pdf.hfTitle")} maxWidth={560} testId="pdf-hf-modal" header={<strong>{t("pdf.hfTitle")}</strong>} onClose={p.onClose} onDismiss={p.onClose}
      footer={
        <>
          <button type="button" className="vm-btn" data-testid="pdf-hf-clear-btn" disabled={!hasPrefix(list, "STAMP_HF:")} onClick={() => { p.onAnnotations(withoutPrefix(list, "STAMP_HF:")); toast("info", t("pdf.hfCleared")); p.onClose(); }}>
            {t("pdf.hfClear")}
          </button>
          <button type="button" className="vm-btn primary" data-testid="pdf-hf-apply-btn" disabled={zones.every((z) => z.trim() === "")}
            onClick={() => {
              const made = headerFooterStamps(zones, range, n, { date: new Date().toLocaleDateString("tr-TR"), title }, p.author, new Date());
              p.onAnnotations([...withoutPrefix(list, "STAMP_HF:"), ...made]);
              toast("success", t("pdf.hfApplied", { count: made.length }));
              p.onClose();
            }}>
            {t("app.apply")}
          </button>
        </>
      }
    >
      <div className="vm-pdf-form">
        <div>{t("pdf.hfTokensHint")}: {"{{page}} · {{total}} · {{date}} · {{title}}"}</div>
        {[0, 1].map((row) => (
          <div key={row} className="vm-pdf-hf-row">
            <strong>{t(row === 0 ? "pdf.hfHeaderRow" : "pdf.hfFooterRow")}</strong>
            {[0, 1, 2].map((c) => {
              const z = row * 3 + c;
              return <input key={z} className="vm-input" data-testid={HF_FIELDS[z]} placeholder={t(`pdf.${labels[c]}`)} value={zones[z]} onChange={(e) => setZones(zones.map((v, k) => (k === z ? e.target.value : v)))} />;
            })}
          </div>
        ))}
        <label>{t("pdf.hfPageRange")}<input className="vm-input" data-testid="pdf-hf-range" placeholder={t("pdf.hfPageRangePlaceholder")} value={range} onChange={(e) => setRange(e.target.value)} /></label>
        <div className="vm-pdf-hf-preview" data-testid="pdf-hf-preview">
          <div className="vm-pdf-hf-line"><span>{fill(0)}</span><span>{fill(1)}</span><span>{fill(2)}</span></div>
          <div className="vm-pdf-hf-mid">— PDF P1 —</div>
          <div className="vm-pdf-hf-line"><span>{fill(3)}</span><span>{fill(4)}</span><span>{fill(5)}</span></div>
        </div>
      </div>
    </Modal>
  );
}
