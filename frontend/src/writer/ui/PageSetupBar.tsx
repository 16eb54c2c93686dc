// The page setup bar under the ribbon, and the ruler above the page.
import { useTranslation } from "react-i18next";
import { withPartText, type HeaderFooter, type PageSetup } from "../../model";
import { cmInputToPt, MARGIN_PRESETS, marginCm, marginPresetOf, paperOf, rulerBands, withPaper, type PaperChoice } from "../ops/page_setup";

interface PageSetupBarProps {
  pageSetup: PageSetup;
  header: HeaderFooter;
  footer: HeaderFooter;
  differentFirstPage: boolean;
  autoCorrect: boolean;
  onChangePageSetup: (setup: PageSetup) => void;
  onChangeHeader: (header: HeaderFooter) => void;
  onChangeFooter: (footer: HeaderFooter) => void;
  onToggleDifferentFirstPage: () => void;
  onToggleAutoCorrect: () => void;
}

/** Paper options; a size none of them names (A5, other custom sizes) shows as itself. */
export function PaperSelect({ setup, testId, a4Label, onChange }: { setup: PageSetup; testId: string; a4Label: string; onChange: (s: PageSetup) => void }) {
  const paper = paperOf(setup);
  return (
    <select className="vm-select" data-testid={testId} value={paper ?? "other"} onChange={(e) => onChange(withPaper(setup, e.target.value as PaperChoice))}>
      {paper === null && <option value="other">{setup.size === "a5" ? "A5" : `${Math.round(setup.widthPt)} × ${Math.round(setup.heightPt)} pt`}</option>}
      <option value="a4">{a4Label}</option>
      <option value="letter">US Letter</option>
      <option value="legal">Legal</option>
    </select>
  );
}

export function PageSetupBar(props: PageSetupBarProps) {
  const { t } = useTranslation();
  const { pageSetup: setup } = props;
  const preset = marginPresetOf(setup.margins);
  const setMargins = (patch: Partial<PageSetup["margins"]>) => props.onChangePageSetup({ ...setup, margins: { ...setup.margins, ...patch } });
  return (
    <div className="vm-writer-bar vm-writer-page-setup" data-testid="writer-page-setup-bar">
      <label>
        {t("writer.paperSize")}: <PaperSelect setup={setup} testId="writer-paper-size" a4Label="A4" onChange={props.onChangePageSetup} />
      </label>
      <label>
        {t("writer.orientation")}:{" "}
        <select className="vm-select" data-testid="writer-orientation" value={setup.landscape ? "landscape" : "portrait"} onChange={(e) => props.onChangePageSetup({ ...setup, landscape: e.target.value === "landscape" })}>
          <option value="portrait">{t("writer.portrait")}</option>
          <option value="landscape">{t("writer.landscape")}</option>
        </select>
      </label>
      <label>
        {t("writer.marginsLabel")}:{" "}
        <select
          className="vm-select"
          data-testid="writer-margin-preset"
          value={preset}
          onChange={(e) => {
            const chosen = MARGIN_PRESETS.find((p) => p.id === e.target.value);
            if (chosen) props.onChangePageSetup({ ...setup, margins: { ...chosen.margins } });
          }}
        >
          {MARGIN_PRESETS.map((p) => (
            <option key={p.id} value={p.id}>
              {t(p.key)}
            </option>
          ))}
          {preset === "custom" && <option value="custom">{t("writer.marginCustom")}</option>}
        </select>
      </label>
      <label title={t("writer.marginTopBottomHint")}>
        ↕{" "}
        <input
          type="number"
          className="vm-input"
          style={{ width: 64 }}
          min={0.5}
          max={6}
          step={0.1}
          data-testid="writer-margin-top-cm"
          value={marginCm(setup.margins.topPt)}
          onChange={(e) => {
            const pt = cmInputToPt(e.target.value);
            setMargins({ topPt: pt, bottomPt: pt });
          }}
        />{" "}
        cm
      </label>
      <label title={t("writer.marginLeftRightHint")}>
        ↔{" "}
        <input
          type="number"
          className="vm-input"
          style={{ width: 64 }}
          min={0.5}
          max={6}
          step={0.1}
          data-testid="writer-margin-side-cm"
          value={marginCm(setup.margins.leftPt)}
          onChange={(e) => {
            const pt = cmInputToPt(e.target.value);
            setMargins({ leftPt: pt, rightPt: pt });
          }}
        />{" "}
        cm
      </label>
      <input className="vm-input" style={{ width: 170 }} placeholder={t("writer.headerPlaceholder")} data-testid="writer-header-center-input" value={props.header.center} onChange={(e) => props.onChangeHeader(withPartText(props.header, "center", e.target.value))} />
      <input className="vm-input" style={{ width: 170 }} placeholder={t("writer.footerPlaceholder")} data-testid="writer-footer-center-input" value={props.footer.center} onChange={(e) => props.onChangeFooter(withPartText(props.footer, "center", e.target.value))} />
      <input
        className="vm-input"
        style={{ width: 148 }}
        aria-label={t("writer.watermark")}
        placeholder={t("writer.customWatermarkPlaceholder")}
        data-testid="writer-custom-watermark-input"
        value={setup.watermark ?? ""}
        onChange={(e) => props.onChangePageSetup({ ...setup, watermark: e.target.value.trim() !== "" ? e.target.value : null })}
      />
      <label>
        <input type="checkbox" checked={props.footer.showPageNumber} onChange={(e) => props.onChangeFooter({ ...props.footer, showPageNumber: e.target.checked })} /> {t("writer.showPageNum")}
      </label>
      <label>
        <input type="checkbox" data-testid="writer-diff-first-page" checked={props.differentFirstPage} onChange={props.onToggleDifferentFirstPage} /> {t("writer.differentFirstPage")}
      </label>
      <label title={t("writer.autoCorrectHint")}>
        <input type="checkbox" data-testid="writer-autocorrect-toggle" checked={props.autoCorrect} onChange={props.onToggleAutoCorrect} /> {t("writer.autoCorrect")}
      </label>
    </div>
  );
}

export function WriterRuler({ pageSetup }: { pageSetup: PageSetup }) {
  const { span, left, right } = rulerBands(pageSetup);
  const pct = (cm: number) => `${(cm / span) * 100}%`;
  return (
    <div className={`vm-writer-ruler${pageSetup.landscape ? " landscape" : ""}`} data-testid="writer-ruler" aria-hidden="true">
      <div className="vm-writer-ruler-band left" data-testid="writer-ruler-left" style={{ width: pct(left) }} />
      <div className="vm-writer-ruler-band right" data-testid="writer-ruler-right" style={{ width: pct(right) }} />
      {Array.from({ length: span + 1 }, (_, cm) => (
        <span key={cm} className="vm-writer-ruler-tick" style={{ left: pct(cm) }}>
          {cm > 0 && cm < span && <span className="vm-writer-ruler-num">{cm}</span>}
        </span>
      ))}
    </div>
  );
}
