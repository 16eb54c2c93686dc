// The home tab's font group, shown while an element is selected.
import { AlignCenter, AlignLeft, AlignRight, Bold, Italic } from "lucide-react";
import type { ElementStyle, Presentation, SlideElement } from "../../model";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../ribbon/Ribbon";
import { colorField } from "../ops/css_paint";
import { updateElement } from "../ops/selection";
import { useEditorApi } from "../frame/editor_context";
import { useTexts } from "../frame/use_texts";

const SIZES = [14, 18, 22, 28, 34, 42, 54];

export function FontGroup({ deck, element: e }: { deck: Presentation; element: SlideElement }) {
  const t = useTexts();
  const api = useEditorApi();
  const style = (s: Partial<ElementStyle>) => api.apply({ deck: updateElement(api.deck(), api.store.getState(), e.id, { style: { ...e.style, ...s } }) });
  const size = Math.round(e.style.fontSizePt);
  const btn = (pressed: boolean, title: string, onClick: () => void, icon: React.ReactNode) => (
    <button type="button" className={`vm-btn ghost icon-only${pressed ? " active" : ""}`} aria-pressed={pressed} title={title} aria-label={title} onClick={onClick}>
      {icon}
    </button>
  );
  return (
    <RibbonGroup label={t("ribbon.font")} contextual testId="slides-font-group">
      <RibbonStack>
        <RibbonRow>
          <select className="vm-select" aria-label={t("slides.fontSize")} data-testid="slides-ribbon-font-size" value={String(size)} onChange={(x) => style({ fontSizePt: Number(x.target.value) })}>
            {!SIZES.includes(size) && <option value={String(size)}>{`${size} pt`}</option>}
            {SIZES.map((n) => (
              <option key={n} value={n}>{`${n} pt`}</option>
            ))}
          </select>
          <input type="color" title={t("slides.textColor")} value={colorField(e.style.textColor ?? deck.theme.textPrimary, "#000000")} onChange={(x) => style({ textColor: x.target.value })} />
        </RibbonRow>
        <RibbonRow>
          {btn(e.style.bold, t("slides.bold"), () => style({ bold: !e.style.bold }), <Bold size={14} />)}
          {btn(e.style.italic, t("slides.italic"), () => style({ italic: !e.style.italic }), <Italic size={14} />)}
          {btn(e.style.align === "left", t("slides.alignTextLeft"), () => style({ align: "left" }), <AlignLeft size={14} />)}
          {btn(e.style.align === "center", t("slides.alignTextCenter"), () => style({ align: "center" }), <AlignCenter size={14} />)}
          {btn(e.style.align === "right", t("slides.alignTextRight"), () => style({ align: "right" }), <AlignRight size={14} />)}
        </RibbonRow>
      </RibbonStack>
    </RibbonGroup>
  );
}
