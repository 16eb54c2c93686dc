// Shown instead of the ribbon in reading mode.
import { useTranslation } from "react-i18next";
import type { SetView, ViewState } from "./view_state";

export function ReadingBanner({ view, set, title }: { view: ViewState; set: SetView; title: string }) {
  const { t } = useTranslation();
  return (
    <div className="vm-writer-bar vm-writer-reading" data-testid="writer-reading-banner">
      <span>
        {t("writer.readingMode")} — <b>{title}</b>
      </span>
      <button
        type="button"
        className={`vm-btn ghost${view.lineFocus ? " active" : ""}`}
        data-testid="writer-line-focus-btn"
        title={t("writer.lineFocusHint")}
        onClick={() => set((v) => ({ lineFocus: !v.lineFocus }))}
      >
        {t("writer.lineFocus")}
      </button>
      <button type="button" className="vm-btn primary" data-testid="writer-exit-reading-btn" onClick={() => set({ lineFocus: false, readingMode: false })}>
        {t("writer.exitReadingMode")}
      </button>
    </div>
  );
}
