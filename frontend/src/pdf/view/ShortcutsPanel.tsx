// The panel listing the view's keys.
import { useTranslation } from "react-i18next";
import { keyLabel } from "../../util/key_labels";

const ROWS = [
  ["← / →", "pdf.scNav"],
  ["R / ⇧R", "pdf.scRotate"],
  ["H / M / T", "pdf.scAnnotate"],
  ["I", "pdf.inkMode"],
  ["N / E", "pdf.scReadModes"],
  ["W / G / S", "pdf.scViewModes"],
  ["F / 0 / ±", "pdf.scZoom"],
  ["[ / ]", "pdf.nextAnnPage"],
  ["?", "pdf.shortcutsTitle"],
] as const;

export function ShortcutsPanel() {
  const { t } = useTranslation();
  return (
    <div className="vm-pdf-shortcuts" data-testid="pdf-shortcuts-hud" role="dialog" aria-label={t("pdf.shortcutsTitle")}>
      <h3>{t("pdf.shortcutsTitle")}</h3>
      <dl>
        {ROWS.map(([keys, label]) => (
          <div key={label}>
            <dt>{keyLabel(keys)}</dt>
            <dd>{t(label)}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
