// The design tab: themes, deck font, theme colours, aspect, backgrounds, grid, numbers, footer, logo.
import type { Presentation, SlideAspect } from "../../model";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../ribbon/Ribbon";
import { colorField, cssPaint } from "../ops/css_paint";
import { activeSlide } from "../ops/deck";
import { changeAspect, changeFooterText, toggleSlideNumbers } from "../ops/slide_ops";
import {
  applyBgToAll,
  applyTheme,
  backgroundGradients,
  builtInThemes,
  changeDeckFont,
  changeThemeColor,
  clearBrandLogo,
  deckFontChoices,
  hasBrandLogo,
  setSlideBackground,
} from "../ops/themes";
import { command } from "../ops/types";
import { applyLayout } from "../tools/diagram_ops";
import { useEd, useEditorApi } from "../frame/editor_context";
import { openPicker } from "../frame/FilePickers";
import { useTypingRun } from "../inspector/fields";
import { useTexts } from "../frame/use_texts";

export function DesignTab({ deck }: { deck: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const activeIdx = useEd((s) => s.activeIdx);
  const showGrid = useEd((s) => s.showGrid);
  const footerRun = useTypingRun();
  const pick = useTypingRun();
  const slide = activeSlide(deck, { activeIdx });
  const run = (c: Parameters<typeof command>[0]) => () => api.run(command(c));
  const bg = slide?.background ?? null;
  const hasBgImage = bg !== null && bg.startsWith("url(");
  const logo = hasBrandLogo(deck);
  const fonts = deckFontChoices.some((f) => f.value === deck.theme.fontHeading) ? deckFontChoices : [{ value: deck.theme.fontHeading, label: deck.theme.fontHeading }, ...deckFontChoices];
  return (
    <>
      <RibbonGroup label={t("ribbon.themes")}>
        <RibbonStack>
          <RibbonRow>
            <select
              className="vm-select"
              aria-label={t("slides.layout")}
              data-testid="slides-layout-select"
              value=""
              onChange={(e) => {
                const kind = e.target.value as "title" | "content" | "twoCol" | "blank";
                if (kind) api.run(command(applyLayout(kind)));
              }}
            >
              <option value="">{`${t("slides.layout")}…`}</option>
              <option value="title">{t("slides.layoutTitle")}</option>
              <option value="content">{t("slides.layoutContent")}</option>
              <option value="twoCol">{t("slides.layoutTwoCol")}</option>
              <option value="blank">{t("slides.layoutBlank")}</option>
            </select>
            <select className="vm-select" aria-label={t("slides.theme")} data-testid="slides-theme-select" value={deck.theme.name} onChange={(e) => api.run(command(applyTheme(e.target.value)))}>
              {!builtInThemes.some((x) => x.name === deck.theme.name) && <option value={deck.theme.name}>{deck.theme.name}</option>}
              {builtInThemes.map((x) => (
                <option key={x.name} value={x.name}>
                  {x.name}
                </option>
              ))}
            </select>
            <select className="vm-select" aria-label={t("slides.deckFont")} data-testid="slides-deck-font-select" style={{ width: 118 }} value={deck.theme.fontHeading} onChange={(e) => api.run(command(changeDeckFont(e.target.value)))}>
              {fonts.map((f) => (
                <option key={f.value} value={f.value}>
                  {f.label}
                </option>
              ))}
            </select>
          </RibbonRow>
          <RibbonRow>
            {builtInThemes.map((x) => (
              <button
                key={x.name}
                type="button"
                title={x.name}
                data-testid={`slides-theme-btn-${x.name.split(" ")[0]}`}
                aria-pressed={deck.theme.name === x.name}
                className={`vm-btn ghost${deck.theme.name === x.name ? " active" : ""}`}
                onClick={run(applyTheme(x.name))}
                style={{ padding: "2px 6px", fontSize: 11 }}
              >
                <span style={{ display: "inline-block", width: 10, height: 10, borderRadius: "50%", background: x.background, boxShadow: `0 0 0 2px ${x.accent}`, marginRight: 4 }} />
                {x.name.split(" ")[0]}
              </button>
            ))}
            <input type="color" data-testid="slides-theme-primary-color" title={t("slides.themePrimaryColor")} value={colorField(deck.theme.primary, "#000000")} onChange={(e) => api.run(command(changeThemeColor("primary", e.target.value)), pick.gesture())} onFocus={pick.onFocus} onBlur={pick.onBlur} />
            <input type="color" data-testid="slides-theme-accent-color" title={t("slides.themeAccentColor")} value={colorField(deck.theme.accent, "#000000")} onChange={(e) => api.run(command(changeThemeColor("accent", e.target.value)), pick.gesture())} onFocus={pick.onFocus} onBlur={pick.onBlur} />
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.customize")}>
        <RibbonStack>
          <RibbonRow>
            <select className="vm-select" aria-label={t("slides.aspectRatio")} data-testid="slides-aspect-select" value={deck.aspect === "standard4x3" ? "standard4x3" : "widescreen16x9"} onChange={(e) => api.run(command(changeAspect(e.target.value as SlideAspect)))}>
              <option value="widescreen16x9">16:9 (960×540)</option>
              <option value="standard4x3">4:3 (800×600)</option>
            </select>
            <input type="color" title={t("slides.slideBg")} data-testid="slides-bg-color" value={colorField(bg?.startsWith("#") ? bg : deck.theme.background, "#000000")} onChange={(e) => api.run(command(setSlideBackground(e.target.value)), pick.gesture())} onFocus={pick.onFocus} onBlur={pick.onBlur} />
            {backgroundGradients.map((g, i) => (
              <button
                key={g.name}
                type="button"
                data-testid={`slides-bg-gradient-${i}`}
                title={`${t("slides.gradients")}: ${g.name}`}
                onClick={run(setSlideBackground(g.value))}
                style={{ width: 18, height: 18, padding: 0, borderRadius: 4, background: cssPaint(g.value) ?? undefined, border: bg === g.value ? "2px solid var(--vm-accent)" : "1px solid var(--vm-border-strong)" }}
              />
            ))}
            <button
              type="button"
              className={`vm-btn ghost${hasBgImage ? " active" : ""}`}
              aria-pressed={hasBgImage}
              data-testid="slides-bg-image-btn"
              title={t(hasBgImage ? "slides.clearBgImage" : "slides.bgImage")}
              onClick={hasBgImage ? run(setSlideBackground(null, { tone: "info", key: "slides.bgImageCleared" })) : () => openPicker("slides-bg-image-input")}
            >
              {t(hasBgImage ? "slides.clearBgImage" : "slides.bgImage")}
            </button>
            {bg !== null && (
              <button type="button" className="vm-btn ghost" data-testid="slides-reset-bg-btn" onClick={run(setSlideBackground(null))}>
                {t("slides.resetBg")}
              </button>
            )}
          </RibbonRow>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="slides-apply-bg-all-btn" onClick={run(applyBgToAll)}>
              {t("slides.applyBgAll")}
            </button>
            <button type="button" className={`vm-btn ghost${showGrid ? " active" : ""}`} aria-pressed={showGrid} data-testid="slides-grid-toggle" onClick={() => api.store.setState({ showGrid: !showGrid })}>
              {t("slides.gridSnap")}
            </button>
            <button type="button" className={`vm-btn ghost${deck.showSlideNumbers ? " active" : ""}`} aria-pressed={deck.showSlideNumbers} data-testid="slides-numbers-toggle" onClick={run(toggleSlideNumbers)}>
              {t("slides.slideNumbers")}
            </button>
            <input
              className="vm-input"
              data-testid="slides-footer-input"
              style={{ width: 116 }}
              placeholder={t("slides.footerPlaceholder")}
              value={deck.footerText ?? ""}
              onFocus={footerRun.onFocus}
              onBlur={footerRun.onBlur}
              onChange={(e) => api.run(command(changeFooterText(e.target.value)), footerRun.gesture())}
            />
            <button
              type="button"
              className={`vm-btn ghost${logo ? " active" : ""}`}
              aria-pressed={logo}
              data-testid="slides-brand-logo-btn"
              title={t(logo ? "slides.removeBrandLogo" : "slides.brandLogoHint")}
              onClick={logo ? run(clearBrandLogo) : () => openPicker("slides-logo-input")}
            >
              {t(logo ? "slides.removeBrandLogo" : "slides.brandLogo")}
            </button>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
    </>
  );
}
