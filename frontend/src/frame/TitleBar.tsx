import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";
import { HOME_TAB_ID } from "../store/types";
import { THEME_IDS } from "../styles/themes";

const THEME_LABEL_KEYS: Record<string, string> = {
  "deep-sea-light": "settings.themeLight",
  "deep-sea-dark": "settings.themeDark",
  "warm-paper": "settings.themeWarm",
  "high-contrast": "settings.themeContrast",
};

const KIND_COLOURS: Record<string, string> = {
  writer: "var(--vm-writer)",
  calc: "var(--vm-calc)",
  slides: "var(--vm-slides)",
  pdf: "var(--vm-pdf)",
};

export function TitleBar() {
  const { t } = useTranslation();
  const tabs = useAppStore((s) => s.tabs);
  const activeTabId = useAppStore((s) => s.activeTabId);
  const settings = useAppStore((s) => s.settings);
  const setActiveTab = useAppStore((s) => s.setActiveTab);
  const updateSettings = useAppStore((s) => s.updateSettings);
  const pushToast = useAppStore((s) => s.pushToast);

  const change = (partial: Parameters<typeof updateSettings>[0]) => {
    updateSettings(partial).catch((e: unknown) => pushToast("error", e instanceof Error ? e.message : String(e)));
  };

  return (
    <header className="vm-titlebar">
      <button
        type="button"
        className={`vm-tab${activeTabId === HOME_TAB_ID ? " active" : ""}`}
        onClick={() => setActiveTab(HOME_TAB_ID)}
      >
        <span className="vm-brand">
          <span className="vm-brand-mark" />
          {t("app.name")}
        </span>
      </button>
      <nav className="vm-tabs" aria-label="tabs">
        {tabs.map((tab) => (
          <button
            key={tab.id}
            type="button"
            className={`vm-tab${tab.id === activeTabId ? " active" : ""}`}
            onClick={() => setActiveTab(tab.id)}
          >
            <span className="vm-tab-dot" style={{ background: KIND_COLOURS[tab.kind] }} />
            <span className="vm-tab-title">{tab.title}</span>
            {tab.dirty && <span className="vm-tab-dirty">●</span>}
          </button>
        ))}
      </nav>
      <div className="vm-titlebar-actions">
        <select
          className="vm-select"
          aria-label={t("settings.theme")}
          data-testid="theme-select"
          value={settings.theme}
          onChange={(e) => change({ theme: e.target.value })}
        >
          {THEME_IDS.map((id) => (
            <option key={id} value={id}>
              {t(THEME_LABEL_KEYS[id])}
            </option>
          ))}
        </select>
        <select
          className="vm-select"
          aria-label={t("settings.language")}
          data-testid="language-select"
          value={settings.language}
          onChange={(e) => change({ language: e.target.value })}
        >
          <option value="tr">Türkçe</option>
          <option value="en">English</option>
        </select>
      </div>
    </header>
  );
}
