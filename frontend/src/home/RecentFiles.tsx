import { Clock } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useAppStore } from "../store";
import { SECTION_HEADING } from "./gallery";
import { localeForLanguage } from "../i18n/language";

export function RecentFiles() {
  const { t, i18n } = useTranslation();
  const locale = localeForLanguage(i18n.language);
  const recent = useAppStore((s) => s.settings.recentFiles);
  const openPath = useAppStore((s) => s.openPath);
  return (
    <section>
      <h2 style={{ ...SECTION_HEADING, display: "flex", alignItems: "center", gap: 6 }}>
        <Clock size={14} />
        {t("home.recentFiles")}
      </h2>
      {recent.length === 0 ? (
        <div
          style={{
            padding: 18,
            borderRadius: 12,
            border: "1px dashed var(--vm-border-strong)",
            color: "var(--vm-fg-muted)",
            fontSize: 12.5,
          }}
        >
          {t("home.noRecent")}
        </div>
      ) : (
        <div style={{ display: "flex", flexDirection: "column", gap: 6 }}>
          {recent.map((file) => (
            <button
              key={file.path}
              type="button"
              className="vm-btn"
              data-testid="home-recent-file"
              title={file.path}
              style={{ height: 38, padding: "0 14px", justifyContent: "space-between" }}
              onClick={() => void openPath(file.path)}
            >
              {/* A long name or folder is cut with an ellipsis, the folder first: the date stays in the row. */}
              <span style={{ display: "flex", alignItems: "center", gap: 8, minWidth: 0, overflow: "hidden" }}>
                <span className="vm-badge" style={{ flex: "none" }}>{file.format.toUpperCase()}</span>
                <b style={{ flex: "0 1 auto", minWidth: 0, overflow: "hidden", textOverflow: "ellipsis" }}>{file.name}</b>
                <span style={{ flex: "0 1000 auto", minWidth: 0, overflow: "hidden", textOverflow: "ellipsis", fontSize: 11.5, color: "var(--vm-fg-muted)" }}>{file.path}</span>
              </span>
              <span style={{ flex: "none", marginLeft: 12, fontSize: 11, color: "var(--vm-fg-muted)" }}>{new Date(file.openedAt).toLocaleDateString(locale)}</span>
            </button>
          ))}
        </div>
      )}
    </section>
  );
}
