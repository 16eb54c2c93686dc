import { History } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";
import { useAppStore } from "../store";
import { APP_BUILD, APP_VERSION } from "../version";

function DocumentStatus() {
  const { t } = useTranslation();
  // What it shows of the tab, not the tab: an edit of the document leaves the bar as drawn.
  const tab = useAppStore(
    useShallow((s) => {
      const shown = s.tabs.find((x) => x.id === s.activeTabId);
      return shown === undefined ? undefined : { title: shown.title, format: shown.format, dirty: shown.dirty, snapshots: shown.snapshots };
    }),
  );
  const setPropertiesOpen = useAppStore((s) => s.setPropertiesOpen);
  const setHistoryOpen = useAppStore((s) => s.setHistoryOpen);
  if (tab === undefined) return <span>{t("app.ready")}</span>;
  const count = tab.snapshots?.length ?? 0;
  return (
    <>
      {/* A long file name gives way (cut with an ellipsis) rather than run under the bar's other half. */}
      <button
        type="button"
        className="vm-btn ghost"
        data-testid="statusbar-doc-props-btn"
        title={t("app.docProps")}
        style={{ minWidth: 0 }}
        onClick={() => setPropertiesOpen(true)}
      >
        <span style={{ overflow: "hidden", textOverflow: "ellipsis" }}>
          {`${tab.title} · ${tab.format.toUpperCase()}${tab.dirty ? " *" : ""} · ${t("app.docProps")}`}
        </span>
      </button>
      <button
        type="button"
        className="vm-btn ghost"
        style={{ flex: "none" }}
        data-testid="statusbar-history-btn"
        title={t("history.title")}
        onClick={() => setHistoryOpen(true)}
      >
        <History size={13} />
        {t("history.btn")}
        {count > 0 ? ` (${count})` : ""}
      </button>
    </>
  );
}

export function StatusBar() {
  const { t } = useTranslation();
  const version = useAppStore((s) => s.appInfo?.version ?? APP_VERSION);
  const build = useAppStore((s) => s.appInfo?.build ?? APP_BUILD);
  const openSettings = useAppStore((s) => s.openSettings);
  return (
    <footer className="vm-statusbar">
      <div className="vm-status-group">
        <DocumentStatus />
      </div>
      <div className="vm-status-group" style={{ flex: "none" }}>
        <span>{t("app.offlineBadge")}</span>
        <button type="button" className="vm-btn ghost" data-testid="statusbar-version-btn" onClick={() => openSettings("logs")}>
          {`v${version} #${build}`}
        </button>
      </div>
    </footer>
  );
}
