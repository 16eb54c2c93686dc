// The inspector for a selected element: geometry, appearance, text, chart data and arrangement.
import { memo, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { ElementStyle, Presentation, ShapeKind, SlideElement } from "../../model";
import { changeElementAnim, distribute, resetElementStyle, shiftZ, toggleDashed, toggleFlag, toggleFlip, toggleFormatPainter, toggleLock, applyElementToAllSlides } from "../ops/arrange";
import { deleteOne, duplicateElement } from "../ops/clipboard";
import { colorField } from "../ops/css_paint";
import { activeSlide } from "../ops/deck";
import { SHAPE_NAMES } from "../ops/insert";
import { updateElement } from "../ops/selection";
import { changeCase, firstLink, toggleListMarkers } from "../ops/text";
import { command, type AnimEffect } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { fieldNumber, NumberField, Row, Section, Toggle, useTypingRun } from "./fields";
import { useTexts } from "../frame/use_texts";

const FONT_SIZES = [8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 38, 42, 48, 54, 64, 72];

const orZero = (text: string) => {
  const v = fieldNumber(text);
  return Number.isNaN(v) ? 0 : v;
};

/** One element's changes through the editor; `patch` reads the deck as it is at the moment. */
function usePatch(id: string) {
  const api = useEditorApi();
  return useMemo(() => {
    const patch = (p: Partial<SlideElement>, gesture?: string) => api.apply({ deck: updateElement(api.deck(), api.store.getState(), id, p) }, gesture);
    const run = (c: Parameters<typeof command>[0]) => () => api.run(command(c));
    return { api, patch, run };
  }, [api, id]);
}

/** Geometry, rotation and opacity: the part that follows every drag step. */
function PositionSection({ element: e }: { element: SlideElement }) {
  const t = useTexts();
  const { patch } = usePatch(e.id);
  const pick = useTypingRun();
  const picked = { onFocus: pick.onFocus, onBlur: pick.onBlur };
  const style = (s: Partial<ElementStyle>, gesture?: string) => patch({ style: { ...e.style, ...s } }, gesture);
  const pct = Math.round(e.style.opacity * 100);
  return (
    <Section title={t("slides.positionSize")}>
      <Row>
        <NumberField label="X" value={e.xPt} onValue={(v, g) => patch({ xPt: orZero(v) }, g)} />
        <NumberField label="Y" value={e.yPt} onValue={(v, g) => patch({ yPt: orZero(v) }, g)} />
        <NumberField label="W" value={e.widthPt} min={24} onValue={(v, g) => patch({ widthPt: Math.max(24, Number.isNaN(fieldNumber(v)) ? 24 : fieldNumber(v)) }, g)} />
        <NumberField label="H" value={e.heightPt} min={16} onValue={(v, g) => patch({ heightPt: Math.max(16, Number.isNaN(fieldNumber(v)) ? 16 : fieldNumber(v)) }, g)} />
      </Row>
      <Row>
        <span style={{ fontSize: 12 }}>{`${t("slides.rotation")}: ${Math.round(e.rotationDeg)}°`}</span>
        <Toggle testId="slides-rotate-90-btn" label="90°" onClick={() => patch({ rotationDeg: (((e.rotationDeg + 90) % 360) + 360) % 360 })} />
        {e.rotationDeg !== 0 && <Toggle testId="slides-rotate-reset-btn" label="0°" onClick={() => patch({ rotationDeg: 0 })} />}
      </Row>
      <input type="range" min={0} max={360} step={5} aria-label={t("slides.rotation")} {...picked} value={Number.isFinite(e.rotationDeg) ? e.rotationDeg : 0} onChange={(x) => patch({ rotationDeg: Number(x.target.value) }, pick.gesture())} />
      <span style={{ fontSize: 12 }}>{`${t("slides.opacity")}: ${pct}%`}</span>
      <input type="range" min={10} max={100} step={5} aria-label={t("slides.opacity")} {...picked} value={Number.isFinite(pct) ? pct : 100} onChange={(x) => style({ opacity: Number(x.target.value) / 100 }, pick.gesture())} />
      <Row>
        {[25, 50, 75, 100].map((n) => (
          <Toggle key={n} testId={`slides-opacity-preset-${n}`} label={`${n}%`} pressed={pct === n} onClick={() => style({ opacity: n / 100 })} />
        ))}
        <Toggle
          testId="slides-el-square-btn"
          label="1:1"
          title={t("slides.makeSquareHint")}
          onClick={() => {
            const side = Math.round((e.widthPt + e.heightPt) / 2);
            patch({ widthPt: side, heightPt: side });
          }}
        />
      </Row>
    </Section>
  );
}

type Shape = Omit<SlideElement, "xPt" | "yPt">;

interface RestProps {
  e: Shape;
  theme: Presentation["theme"];
  W: number;
  H: number;
  slideCount: number;
  elementCount: number;
}

/** Everything below the geometry; a move leaves its inputs as they were, so it is not redrawn. */
const StyleSections = memo(function StyleSections({ e, theme, W, H, slideCount, elementCount }: RestProps) {
  const { i18n } = useTranslation();
  const t = useTexts();
  const { patch, run } = usePatch(e.id);
  const locked = useEd((s) => s.lockedIds.has(e.id));
  const shadow = useEd((s) => s.shadowIds.has(e.id));
  const painter = useEd((s) => s.formatPainter !== null);
  const anim = useEd((s) => s.elementAnims.get(e.id));
  const api = useEditorApi();
  const chartRun = useTypingRun();
  const pick = useTypingRun();
  const picked = { onFocus: pick.onFocus, onBlur: pick.onBlur };
  const style = (s: Partial<ElementStyle>, gesture?: string) => patch({ style: { ...e.style, ...s } }, gesture);
  const locale = i18n.language === "tr" ? "tr-TR" : "en-US";
  const link = firstLink(e.text);
  const textual = e.kind === "textBox" || e.kind === "shape";
  return (
    <>
      <Section title={t("slides.appearance")}>
        <Row>
          <label style={{ fontSize: 12 }}>
            {t("slides.fillColor")} <input type="color" {...picked} value={colorField(e.style.fill ?? theme.surface, "#000000")} onChange={(x) => style({ fill: x.target.value }, pick.gesture())} />
          </label>
          <label style={{ fontSize: 12 }}>
            {t("slides.strokeColor")}{" "}
            <input type="color" {...picked} value={colorField(e.style.stroke ?? theme.primary, "#000000")} onChange={(x) => style({ stroke: x.target.value, strokeWidthPt: e.style.strokeWidthPt || 2 }, pick.gesture())} />
          </label>
        </Row>
        <Row>
          <NumberField label={t("slides.strokeWidth")} value={e.style.strokeWidthPt} min={0} max={16} onValue={(v, g) => style({ strokeWidthPt: Math.max(0, orZero(v)) }, g)} />
          <NumberField label={t("slides.cornerRadius")} value={e.style.cornerRadiusPt} min={0} max={64} onValue={(v, g) => style({ cornerRadiusPt: Math.max(0, orZero(v)) }, g)} />
        </Row>
        <Row>
          <Toggle testId="slides-dashed-border-btn" label={t("slides.dashedBorder")} pressed={Boolean(e.style.strokeDash)} onClick={run(toggleDashed)} />
          <Toggle testId="slides-flip-h-btn" label="↔" title={t("slides.flipHorizontal")} pressed={e.style.flipH === true} onClick={run(toggleFlip("flipH"))} />
          <Toggle testId="slides-flip-v-btn" label="↕" title={t("slides.flipVertical")} pressed={e.style.flipV === true} onClick={run(toggleFlip("flipV"))} />
        </Row>
        {e.kind === "shape" && (
          <label style={{ fontSize: 12, display: "flex", flexDirection: "column", gap: 2 }}>
            {t("slides.changeShape")}
            <select className="vm-select" data-testid="slides-shape-kind-select" value={e.shape ?? "roundedRect"} onChange={(x) => patch({ shape: x.target.value as ShapeKind })}>
              {SHAPE_NAMES.map(([k, label]) => (
                <option key={k} value={k}>
                  {t(label)}
                </option>
              ))}
            </select>
          </label>
        )}
        <Row>
          <Toggle testId="slides-style-glass" label={t("slides.styleGlass")} onClick={() => style({ fill: theme.surface, stroke: theme.primary, strokeWidthPt: 1.5, textColor: theme.textPrimary, cornerRadiusPt: 12, opacity: 0.94 })} />
          <Toggle testId="slides-style-accent" label={t("slides.styleAccent")} onClick={() => style({ fill: theme.primary, stroke: theme.accent, strokeWidthPt: 1, textColor: "#ffffff", cornerRadiusPt: 10, opacity: 1 })} />
          <Toggle testId="slides-style-outline" label={t("slides.styleOutline")} onClick={() => style({ fill: null, stroke: theme.accent, strokeWidthPt: 2, textColor: theme.textPrimary, cornerRadiusPt: 8, opacity: 1 })} />
          <Toggle testId="slides-style-ghost" label={t("slides.styleGhost")} onClick={() => style({ fill: null, stroke: null, strokeWidthPt: 0, cornerRadiusPt: 0, opacity: 1 })} />
        </Row>
        <Row>
          <Toggle testId="slides-center-both-btn" label={t("slides.centerOnSlide")} onClick={() => patch({ xPt: Math.round((W - e.widthPt) / 2), yPt: Math.round((H - e.heightPt) / 2) })} />
          <Toggle testId="slides-match-width-btn" label={t("slides.matchWidth")} title={t("slides.matchWidthHint")} onClick={() => patch({ xPt: 36, widthPt: Math.max(120, Math.round(W - 72)) })} />
          <Toggle testId="slides-match-height-btn" label={t("slides.matchHeight")} title={t("slides.matchHeightHint")} onClick={() => patch({ yPt: 36, heightPt: Math.max(96, Math.round(H - 72)) })} />
          <Toggle testId="slides-fit-canvas-btn" label={`⤢ ${t("slides.fitCanvas")}`} title={t("slides.fitCanvasHint")} onClick={() => patch({ xPt: 0, yPt: 0, widthPt: Math.round(W), heightPt: Math.round(H) })} />
          {slideCount > 1 && <Toggle testId="slides-apply-el-all-btn" label={t("slides.applyElAll")} onClick={run(applyElementToAllSlides)} />}
        </Row>
      </Section>

      {textual && (
        <Section title={t("slides.textSection")}>
          <Row>
            <Toggle testId="slides-font-dec-btn" label="−" title={t("slides.fontSizeDec")} onClick={() => style({ fontSizePt: Math.max(8, Math.round(e.style.fontSizePt) - 2) })} />
            <select className="vm-select" aria-label={t("slides.fontSize")} value={String(Math.round(e.style.fontSizePt))} onChange={(x) => style({ fontSizePt: Number(x.target.value) })}>
              {!FONT_SIZES.includes(Math.round(e.style.fontSizePt)) && <option value={String(Math.round(e.style.fontSizePt))}>{Math.round(e.style.fontSizePt)} pt</option>}
              {FONT_SIZES.map((n) => (
                <option key={n} value={n}>{`${n} pt`}</option>
              ))}
            </select>
            <Toggle testId="slides-font-inc-btn" label="+" title={t("slides.fontSizeInc")} onClick={() => style({ fontSizePt: Math.min(72, Math.round(e.style.fontSizePt) + 2) })} />
            <Toggle label={<b>B</b>} pressed={e.style.bold} onClick={() => style({ bold: !e.style.bold })} />
            <Toggle label={<i>I</i>} pressed={e.style.italic} onClick={() => style({ italic: !e.style.italic })} />
            <input type="color" title={t("slides.textColor")} {...picked} value={colorField(e.style.textColor ?? theme.textPrimary, "#000000")} onChange={(x) => style({ textColor: x.target.value }, pick.gesture())} />
          </Row>
          {link && (
            <button type="button" className="vm-btn ghost" data-testid="slides-open-link-btn" title={link} onClick={() => window.open(link, "_blank", "noopener,noreferrer")}>
              {`${t("calc.openLink")}: ${link}`}
            </button>
          )}
          <Row>
            {(["left", "center", "right"] as const).map((a) => (
              <Toggle key={a} label={a === "left" ? "⇤" : a === "center" ? "⇔" : "⇥"} title={t(a === "left" ? "slides.alignTextLeft" : a === "center" ? "slides.alignTextCenter" : "slides.alignTextRight")} pressed={e.style.align === a} onClick={() => style({ align: a })} />
            ))}
            <Toggle testId="slides-bullet-list-btn" label="•" title={t("slides.bulletList")} onClick={() => patch({ text: toggleListMarkers(e.text ?? "", "bullet") })} />
            <Toggle testId="slides-number-list-btn" label="1." title={t("slides.numberList")} onClick={() => patch({ text: toggleListMarkers(e.text ?? "", "numbered") })} />
            <Toggle testId="slides-case-upper-btn" label="AA" title={t("slides.caseUpper")} onClick={() => patch({ text: changeCase(e.text ?? "", "upper", locale) })} />
            <Toggle testId="slides-case-lower-btn" label="aa" title={t("slides.caseLower")} onClick={() => patch({ text: changeCase(e.text ?? "", "lower", locale) })} />
            <Toggle testId="slides-case-title-btn" label="Aa" title={t("slides.caseTitle")} onClick={() => patch({ text: changeCase(e.text ?? "", "title", locale) })} />
          </Row>
        </Section>
      )}

      {e.kind === "chart" && e.chart && (
        <Section title={t("slides.addChart")}>
          <input className="vm-input" data-testid="slides-chart-title" value={e.chart.title} onFocus={chartRun.onFocus} onBlur={chartRun.onBlur} onChange={(x) => patch({ chart: { ...e.chart!, title: x.target.value } }, chartRun.gesture())} />
          <select className="vm-select" data-testid="slides-chart-kind" value={e.chart.kind} onChange={(x) => patch({ chart: { ...e.chart!, kind: x.target.value as "bar" } })}>
            {!["bar", "line", "pie"].includes(e.chart.kind) && <option value={e.chart.kind}>{e.chart.kind}</option>}
            <option value="bar">{t("calc.chartBar")}</option>
            <option value="line">{t("calc.chartLine")}</option>
            <option value="pie">{t("calc.chartPie")}</option>
          </select>
          <input className="vm-input" data-testid="slides-chart-labels" value={e.chart.labels.join(", ")} onChange={(x) => patch({ chart: { ...e.chart!, labels: x.target.value.split(",").map((s) => s.trim()) } })} />
          <input className="vm-input" data-testid="slides-chart-values" value={e.chart.values.join(", ")} onChange={(x) => patch({ chart: { ...e.chart!, values: x.target.value.split(",").map(orZero) } })} />
        </Section>
      )}

      <Section title={t("slides.arrange")}>
        <Row>
          <Toggle label="⇤" title={t("slides.alignLeft")} onClick={() => patch({ xPt: 24 })} />
          <Toggle label="⇔" title={t("slides.alignCenterH")} onClick={() => patch({ xPt: Math.round((W - e.widthPt) / 2) })} />
          <Toggle label="⇥" title={t("slides.alignRight")} onClick={() => patch({ xPt: Math.max(0, Math.round(W - e.widthPt - 24)) })} />
          <Toggle label="⤒" title={t("slides.alignTop")} onClick={() => patch({ yPt: 24 })} />
          <Toggle label="⇕" title={t("slides.alignCenterV")} onClick={() => patch({ yPt: Math.round((H - e.heightPt) / 2) })} />
          <Toggle label="⤓" title={t("slides.alignBottom")} onClick={() => patch({ yPt: Math.max(0, Math.round(H - e.heightPt - 24)) })} />
        </Row>
        <Row>
          <Toggle testId="slides-distribute-h-btn" label={t("slides.distributeH")} disabled={elementCount < 3} onClick={run(distribute("horizontal"))} />
          <Toggle testId="slides-distribute-v-btn" label={t("slides.distributeV")} disabled={elementCount < 3} onClick={run(distribute("vertical"))} />
          <Toggle testId="slides-clear-fill-btn" label={t("slides.noFill")} onClick={() => style({ fill: null })} />
          <Toggle label={t("slides.noStroke")} onClick={() => style({ stroke: null, strokeWidthPt: 0 })} />
          <Toggle testId="slides-bring-front-btn" label={t("slides.bringFront")} onClick={run(shiftZ(2))} />
          <Toggle testId="slides-send-back-btn" label={t("slides.sendBack")} onClick={run(shiftZ(-2))} />
          <Toggle testId="slides-lock-el-btn" label={t(locked ? "slides.unlockEl" : "slides.lockEl")} pressed={locked} onClick={run(toggleLock())} />
          <Toggle testId="slides-shadow-el-btn" label={t("slides.dropShadow")} pressed={shadow} onClick={run(toggleFlag("shadowIds"))} />
          <Toggle testId="slides-format-painter-btn" label={t("slides.formatPainter")} title={t("slides.formatPainterHint")} pressed={painter} onClick={run(toggleFormatPainter)} />
        </Row>
        <label style={{ fontSize: 12, display: "flex", gap: 4, alignItems: "center" }}>
          {t("slides.animEntrance")}
          <select
            className="vm-select"
            data-testid="slides-anim-select"
            value={anim?.effect ?? "none"}
            onChange={(x) => api.run(command(changeElementAnim(x.target.value === "none" ? null : { effect: x.target.value as AnimEffect, order: anim?.order ?? 1 })))}
          >
            <option value="none">{t("slides.animNone")}</option>
            <option value="fade">{t("slides.animFade")}</option>
            <option value="flyUp">{t("slides.animFlyUp")}</option>
            <option value="zoom">{t("slides.animZoom")}</option>
          </select>
          {anim && anim.effect !== "none" && (
            <input
              className="vm-input"
              type="number"
              min={1}
              max={20}
              aria-label={t("slides.animOrder")}
              data-testid="slides-anim-order"
              value={anim.order}
              style={{ width: 48 }}
              onChange={(x) => {
                const v = fieldNumber(x.target.value);
                api.run(command(changeElementAnim({ effect: anim.effect, order: Number.isNaN(v) ? 1 : Math.max(1, Math.min(20, Math.round(v))) })));
              }}
            />
          )}
        </label>
        <Row>
          <Toggle testId="slides-reset-el-style-btn" label={t("slides.resetElStyle")} onClick={run(resetElementStyle)} />
          <Toggle testId="slides-duplicate-el-btn" label={t("slides.duplicateEl")} onClick={run(duplicateElement)} />
          <Toggle testId="slides-delete-el-btn" label={t("slides.deleteSlide")} disabled={locked} onClick={run(deleteOne(e.id))} />
        </Row>
      </Section>
    </>
  );
});

export function ElementSections({ deck, element }: { deck: Presentation; element: SlideElement }) {
  const activeIdx = useEd((s) => s.activeIdx);
  const { id, kind, widthPt, heightPt, rotationDeg, zIndex, text, shape, imageDataUrl, table, chart, style } = element;
  // The same object while only the position changes, so that the sections below are not redrawn.
  const e = useMemo<Shape>(
    () => ({ id, kind, widthPt, heightPt, rotationDeg, zIndex, text, shape, imageDataUrl, table, chart, style }),
    [id, kind, widthPt, heightPt, rotationDeg, zIndex, text, shape, imageDataUrl, table, chart, style],
  );
  return (
    <>
      <PositionSection element={element} />
      <StyleSections
        e={e}
        theme={deck.theme}
        W={deck.widthPt}
        H={deck.heightPt}
        slideCount={deck.slides.length}
        elementCount={activeSlide(deck, { activeIdx })?.elements.length ?? 0}
      />
    </>
  );
}
