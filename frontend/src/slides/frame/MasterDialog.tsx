// The slide master: theme colours and fonts, footer, numbers and background reset, with a preview.
import { useEffect, useState } from "react";
import { X } from "lucide-react";
import { DialogBox } from "../../frame/Modal";
import { useTranslation } from "react-i18next";
import type { Presentation, SlideTheme } from "../../model";
import { colorField, cssPaint } from "../ops/css_paint";
import { applyMaster, masterChoice, masterFontChoices } from "../ops/themes";
import { command } from "../ops/types";
import { useEditorApi } from "./editor_context";

const COLORS: [keyof SlideTheme, string][] = [
  ["background", "slides.masterBg"],
  ["surface", "slides.masterSurface"],
  ["primary", "slides.masterPrimary"],
  ["accent", "slides.masterAccent"],
  ["textPrimary", "slides.masterText"],
  ["textMuted", "slides.masterMuted"],
];

export function MasterDialog({ presentation: deck }: { presentation: Presentation }) {
  const { t } = useTranslation();
  const api = useEditorApi();
  const [theme, setTheme] = useState<SlideTheme>(() => ({ ...deck.theme }));
  const [footer, setFooter] = useState(deck.footerText ?? "");
  const [numbers, setNumbers] = useState(deck.showSlideNumbers);
  const [resetBgs, setResetBgs] = useState(false);
  const close = () => api.store.setState({ masterOpen: false });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      api.store.setState({ masterOpen: false });
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [api]);
  const paint = (v: string, fallback: string) => cssPaint(v) ?? fallback;
  const fontOptions = (value: string) => (masterFontChoices.some((f) => f.value === value) ? masterFontChoices : [...masterFontChoices, { label: value, value }]);
  const previewFooter = footer.trim() || deck.metadata.title;
  return (
    <div
      style={{ position: "fixed", inset: 0, background: "rgba(6, 16, 32, 0.56)", backdropFilter: "blur(6px)", zIndex: 900, display: "flex", alignItems: "center", justifyContent: "center" }}
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) close();
      }}
    >
      <DialogBox
        role="dialog"
        aria-modal="true"
        aria-label={t("slides.masterTitle")}
        data-testid="slides-master-modal"
        style={{ width: "min(560px, 95vw)", maxHeight: "88vh", overflowY: "auto", background: "var(--vm-surface-elevated)", border: "1px solid var(--vm-border-strong)", borderRadius: 12, padding: 16, display: "flex", flexDirection: "column", gap: 10 }}
      >
        <div style={{ display: "flex", alignItems: "center" }}>
          <h2 style={{ margin: 0, fontSize: 15, flex: 1 }}>{t("slides.masterTitle")}</h2>
          <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={close}>
            <X size={14} />
          </button>
        </div>
        <div data-testid="slides-master-preview" style={{ background: paint(theme.background, "#0b192c"), borderRadius: 8, padding: 14, display: "flex", flexDirection: "column", gap: 8 }}>
          <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
            <span style={{ fontFamily: theme.fontHeading, fontSize: 18, fontWeight: 700, color: paint(theme.textPrimary, "#f1f5f9") }}>{theme.name || "Slide Master"}</span>
            <span style={{ background: paint(theme.accent, "#2dd4bf"), color: "#fff", fontSize: 10, padding: "1px 6px", borderRadius: 999 }}>{t("slides.masterPreviewBadge")}</span>
          </div>
          <div style={{ fontFamily: theme.fontBody, fontSize: 12, color: paint(theme.textPrimary, "#f1f5f9"), background: paint(theme.surface, "#122640"), border: `1.5px solid ${paint(theme.primary, "#38bdf8")}`, borderRadius: 6, padding: 8 }}>
            {t("slides.masterPreviewBody")}
          </div>
          <div style={{ display: "flex", fontFamily: theme.fontBody, fontSize: 10.5, color: paint(theme.textMuted, "#94a3b8") }}>
            <span>{previewFooter}</span>
            {numbers && <span style={{ marginLeft: "auto" }}>{`1 / ${deck.slides.length}`}</span>}
          </div>
        </div>
        <div style={{ display: "flex", gap: 8 }}>
          {(["fontHeading", "fontBody"] as const).map((key) => (
            <label key={key} style={{ flex: 1, display: "flex", flexDirection: "column", fontSize: 12 }}>
              {t(key === "fontHeading" ? "slides.masterHeadingFont" : "slides.masterBodyFont")}
              <select className="vm-select" data-testid={key === "fontHeading" ? "slides-master-font-heading" : "slides-master-font-body"} value={theme[key]} onChange={(e) => setTheme({ ...theme, [key]: e.target.value })}>
                {fontOptions(theme[key]).map((f) => (
                  <option key={f.value} value={f.value}>
                    {f.label}
                  </option>
                ))}
              </select>
            </label>
          ))}
        </div>
        <div style={{ display: "grid", gridTemplateColumns: "repeat(3, 1fr)", gap: 6 }}>
          {COLORS.map(([key, label]) => (
            <label key={key} style={{ fontSize: 12, display: "flex", alignItems: "center", gap: 6 }}>
              <input type="color" data-testid={`slides-master-color-${key}`} value={colorField(theme[key].startsWith("#") ? theme[key] : "#0b192c", "#0b192c")} onChange={(e) => setTheme({ ...theme, [key]: e.target.value })} />
              {t(label)}
            </label>
          ))}
        </div>
        <label style={{ fontSize: 12, display: "flex", flexDirection: "column" }}>
          {t("slides.masterThemeName")}
          <input className="vm-input" data-testid="slides-master-name" value={theme.name} onChange={(e) => setTheme({ ...theme, name: e.target.value })} />
        </label>
        <label style={{ fontSize: 12, display: "flex", flexDirection: "column" }}>
          {t("slides.masterFooter")}
          <input className="vm-input" data-testid="slides-master-footer" placeholder={t("slides.footerPlaceholder")} value={footer} onChange={(e) => setFooter(e.target.value)} />
        </label>
        <label style={{ fontSize: 12 }}>
          <input type="checkbox" data-testid="slides-master-numbers" checked={numbers} onChange={(e) => setNumbers(e.target.checked)} /> {t("slides.slideNumbers")}
        </label>
        <label style={{ fontSize: 12 }}>
          <input type="checkbox" data-testid="slides-master-reset-bgs" checked={resetBgs} onChange={(e) => setResetBgs(e.target.checked)} /> {t("slides.masterResetBgs")}
        </label>
        <div style={{ display: "flex", justifyContent: "flex-end", gap: 6 }}>
          <button type="button" className="vm-btn" onClick={close}>
            {t("app.cancel")}
          </button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="slides-master-apply-btn"
            onClick={() => {
              api.run(command(applyMaster(masterChoice(api.deck(), { theme, footer, showSlideNumbers: numbers, resetSlideBgs: resetBgs }))));
              close();
            }}
          >
            {t("slides.masterApply")}
          </button>
        </div>
      </DialogBox>
    </div>
  );
}
