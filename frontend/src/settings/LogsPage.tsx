import { useTranslation } from "react-i18next";
import type { LogEntry } from "../model";
import { useAppStore } from "../store";
import { APP_BUILD, APP_NAME, APP_VERSION } from "../version";

export function LogsPage({ logs }: { logs: LogEntry[] }) {
  const { t } = useTranslation();
  const info = useAppStore((s) => s.appInfo);
  return (
    <div>
      <div style={{ padding: 12, borderRadius: 10, border: "1px solid var(--vm-border)", marginBottom: 10 }}>
        <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <b>{`${info?.name ?? APP_NAME} v${info?.version ?? APP_VERSION}`}</b>
          <span className="vm-badge" data-testid="settings-build-badge">{`build ${info?.build ?? APP_BUILD}`}</span>
        </div>
        <div style={{ color: "var(--vm-fg-muted)", fontSize: 12 }}>
          {[info?.bundleId ?? "", info?.platform ?? "", info?.logDir ?? ""].join(" · ")}
        </div>
      </div>
      <div
        data-testid="settings-log-list"
        style={{ maxHeight: 280, overflowY: "auto", fontFamily: "var(--vm-font-mono, monospace)", fontSize: 11.5 }}
      >
        {logs.length === 0 ? (
          <div style={{ color: "var(--vm-fg-muted)" }}>{t("settings.noLogs")}</div>
        ) : (
          logs.map((entry, i) => (
            <div key={i}>
              [{entry.level}] <span style={{ color: "var(--vm-fg-muted)" }}>{entry.module}</span> {entry.message}
            </div>
          ))
        )}
      </div>
    </div>
  );
}
