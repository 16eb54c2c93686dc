import { useTranslation } from "react-i18next";
import { getBackend } from "../backend/get_backend";
import { useAppStore } from "../store";

export function StatusBar() {
  const { t } = useTranslation();
  const platform = useAppStore((s) => s.appInfo?.platform ?? "");
  return (
    <footer className="vm-statusbar">
      <div className="vm-status-group">
        <span>{t("app.ready")}</span>
      </div>
      <div className="vm-status-group">
        <span className="vm-badge success">{t("app.offlineBadge")}</span>
        <span data-testid="platform">{getBackend().isNative ? platform : `${platform} · MemoryBackend`}</span>
      </div>
    </footer>
  );
}
