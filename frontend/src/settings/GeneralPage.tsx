import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { AppSettings } from "../model";
import { appStore, useAppStore } from "../store";

const THEMES: readonly [string, string][] = [
  ["deep-sea-light", "settings.themeLight"],
  ["deep-sea-dark", "settings.themeDark"],
  ["warm-paper", "settings.themeWarm"],
  ["high-contrast", "settings.themeContrast"],
];

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: 12, marginBottom: 10 }}>
      <span>{label}</span>
      <span style={{ display: "flex", gap: 8 }}>{children}</span>
    </label>
  );
}

export function GeneralPage({ typedUrl, onTypeUrl }: { typedUrl: string; onTypeUrl: (url: string) => void }) {
  const { t } = useTranslation();
  const settings = useAppStore((s) => s.settings);
  // A failed save is reported by the store, which keeps the previous settings in force.
  const change = (partial: Partial<AppSettings>) => void appStore.getState().updateSettings(partial);
  const saveUrl = async () => {
    const state = appStore.getState();
    if (await state.updateSettings({ ornivelUrl: typedUrl })) state.pushToast("success", t("settings.saved"));
  };

  return (
    <div>
      <Row label={t("settings.language")}>
        <select className="vm-select" data-testid="settings-language-select" value={settings.language} onChange={(e) => change({ language: e.target.value })}>
          <option value="tr">Türkçe (TR)</option>
          <option value="en">English (EN)</option>
        </select>
      </Row>
      <Row label={t("settings.theme")}>
        <select className="vm-select" data-testid="settings-theme-select" value={settings.theme} onChange={(e) => change({ theme: e.target.value })}>
          {THEMES.map(([id, key]) => (
            <option key={id} value={id}>
              {t(key)}
            </option>
          ))}
        </select>
      </Row>
      <Row label={t("settings.formulaLocale")}>
        <select
          className="vm-select"
          data-testid="settings-formula-locale-select"
          value={settings.formulaLocale}
          onChange={(e) => change({ formulaLocale: e.target.value as AppSettings["formulaLocale"] })}
        >
          <option value="tr">Türkçe (TOPLA / EĞER / ;)</option>
          <option value="en">English (SUM / IF / ,)</option>
        </select>
      </Row>
      <Row label={t("settings.paperSize")}>
        <select
          className="vm-select"
          data-testid="settings-paper-select"
          value={settings.defaultPaperSize}
          onChange={(e) => change({ defaultPaperSize: e.target.value })}
        >
          <option value="a4">A4 (210 × 297 mm)</option>
          <option value="letter">US Letter (8.5 × 11 in)</option>
        </select>
      </Row>
      <Row label={t("settings.ornivelUrl")}>
        <input
          className="vm-input"
          data-testid="settings-ornivel-url"
          style={{ fontFamily: "var(--vm-font-mono, monospace)", width: 240 }}
          value={typedUrl}
          onChange={(e) => onTypeUrl(e.target.value)}
        />
        <button type="button" className="vm-btn primary" data-testid="settings-save-url-btn" onClick={() => void saveUrl()}>
          {t("settings.saveSettings")}
        </button>
      </Row>
    </div>
  );
}
