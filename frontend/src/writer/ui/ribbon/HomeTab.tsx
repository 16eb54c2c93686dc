// Home tab: clipboard, font, paragraph, styles and editing groups.
import {
  Bold,
  Code,
  Eraser,
  Italic,
  List,
  ListIndentDecrease,
  ListIndentIncrease,
  ListOrdered,
  Paintbrush,
  Pilcrow,
  Quote,
  Search,
  Strikethrough,
  Subscript,
  Superscript,
  TextAlignCenter,
  TextAlignEnd,
  TextAlignJustify,
  TextAlignStart,
  Underline,
} from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { bulletList, liftItem, orderedList, sinkItem } from "../../editor/commands";
import { FONT_SIZES } from "../use_actions";
import { ToolButton } from "./ribbon_parts";
import type { RibbonProps } from "./WriterRibbon";
import { CaseSelect, SortParagraphsButton } from "../../tools/ui/RibbonTools";
import { CommentsRibbonButton } from "../review/ReviewRibbon";

export const FONT_FAMILIES = [
  ["Inter, -apple-system, sans-serif", "Inter / Sans"],
  ["Georgia, serif", "Georgia Serif"],
  ["'Times New Roman', serif", "Times New Roman"],
  ["'SF Mono', Menlo, monospace", "Monospace"],
] as const;

const HIGHLIGHTS = [
  ["Yellow", "#fef08a"],
  ["Green", "#bbf7d0"],
  ["Cyan", "#bae6fd"],
  ["Pink", "#fbcfe8"],
] as const;

const STYLE_TILES = [
  { id: "p", key: "writer.paragraph", sample: "AaBb", style: { fontSize: 13 } },
  { id: "h1", key: "writer.heading1", sample: "AaBb", style: { fontSize: 15, fontWeight: 800, color: "var(--vm-accent)" } },
  { id: "h2", key: "writer.heading2", sample: "AaBb", style: { fontSize: 13.5, fontWeight: 700, color: "var(--vm-accent)" } },
  { id: "h3", key: "writer.heading3", sample: "AaBb", style: { fontSize: 12, fontWeight: 700 } },
  { id: "quote", key: "writer.blockquote", sample: "“Aa”", style: { fontSize: 13, fontStyle: "italic", color: "var(--vm-fg-secondary)" } },
] as const;

const SPACINGS = [
  ["1.15", "1.15×"],
  ["1.4", "1.4×"],
  ["1.5", "1.5×"],
  ["1.65", "1.65×"],
  ["2", "2.0×"],
] as const;

export function HomeTab(props: RibbonProps) {
  const { view, set, format, actions, tools } = props;
  const { t } = useTranslation();
  const [family, setFamily] = useState("");
  const aligns = [
    ["left", "writer.alignLeft", TextAlignStart],
    ["center", "writer.alignCenter", TextAlignCenter],
    ["right", "writer.alignRight", TextAlignEnd],
    ["justify", "writer.alignJustify", TextAlignJustify],
  ] as const;
  return (
    <>
      <RibbonGroup label={t("ribbon.clipboard")}>
        <RibbonButton icon={<Paintbrush size={18} />} label={t("writer.formatPainter")} active={view.formatPainterActive} testId="writer-format-painter-btn" onClick={actions.toggleFormatPainter} />
        <RibbonStack>
          <CaseSelect tools={tools} />
          <ToolButton title={t("writer.clearFormat")} testId="writer-clear-format-btn" onClick={actions.clearFormatting}>
            <Eraser size={14} />
          </ToolButton>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.font")}>
        <RibbonStack>
          <RibbonRow>
            <select
              className="vm-select"
              value={family}
              data-testid="writer-font-family"
              onChange={(e) => {
                setFamily(e.target.value);
                if (e.target.value) actions.applyMark("fontFamily", { family: e.target.value });
              }}
            >
              <option value="">{t("writer.fontFamily")}</option>
              {FONT_FAMILIES.map(([value, label]) => (
                <option key={value} value={value}>
                  {label}
                </option>
              ))}
            </select>
            <select className="vm-select" data-testid="writer-font-size" value={String(view.fontSizePt)} onChange={(e) => actions.applyFontSize(Number(e.target.value))}>
              {FONT_SIZES.map((s) => (
                <option key={s} value={String(s)}>
                  {s} pt
                </option>
              ))}
            </select>
            <ToolButton title={t("writer.growFont")} testId="writer-grow-font-btn" onClick={() => actions.stepFontSize(1)}>
              A+
            </ToolButton>
            <ToolButton title={t("writer.shrinkFont")} testId="writer-shrink-font-btn" onClick={() => actions.stepFontSize(-1)}>
              A−
            </ToolButton>
            <input
              type="color"
              className="vm-ribbon-color"
              title={t("writer.textColor")}
              value={view.textColor}
              onChange={(e) => {
                set({ textColor: e.target.value });
                actions.applyMark("textColor", { color: e.target.value });
              }}
            />
          </RibbonRow>
          <RibbonRow>
            <ToolButton title={t("writer.bold")} testId="writer-bold-btn" active={format.bold} onClick={() => actions.toggleMark("strong")}><Bold size={14} /></ToolButton>
            <ToolButton title={t("writer.italic")} testId="writer-italic-btn" active={format.italic} onClick={() => actions.toggleMark("em")}><Italic size={14} /></ToolButton>
            <ToolButton title={t("writer.underline")} testId="writer-underline-btn" active={format.underline} onClick={() => actions.toggleMark("underline")}><Underline size={14} /></ToolButton>
            <ToolButton title={t("writer.strike")} active={format.strike} onClick={() => actions.toggleMark("strike")}><Strikethrough size={14} /></ToolButton>
            <ToolButton title={t("writer.subscript")} testId="writer-sub-btn" active={format.sub} onClick={() => actions.toggleMark("subscript")}><Subscript size={14} /></ToolButton>
            <ToolButton title={t("writer.superscript")} testId="writer-sup-btn" active={format.sup} onClick={() => actions.toggleMark("superscript")}><Superscript size={14} /></ToolButton>
            <ToolButton title={t("writer.code")} active={format.code} onClick={() => actions.toggleMark("code")}><Code size={14} /></ToolButton>
            {HIGHLIGHTS.map(([label, color]) => (
              <ToolButton key={color} title={`Highlight ${label}`} style={{ background: color, width: 18, height: 18, minWidth: 18 }} onClick={() => actions.applyMark("highlight", { color })}>
                <span />
              </ToolButton>
            ))}
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.paragraph")}>
        <RibbonStack>
          <RibbonRow>
            <ToolButton title={t("writer.bulletList")} testId="writer-bullet-btn" onClick={() => actions.run(bulletList)}><List size={14} /></ToolButton>
            <ToolButton title={t("writer.orderedList")} testId="writer-ordered-btn" onClick={() => actions.run(orderedList)}><ListOrdered size={14} /></ToolButton>
            <ToolButton title={t("writer.outdentList")} onClick={() => actions.run(liftItem)}><ListIndentDecrease size={14} /></ToolButton>
            <ToolButton title={t("writer.indentList")} onClick={() => actions.run(sinkItem)}><ListIndentIncrease size={14} /></ToolButton>
            <select className="vm-select" aria-label={t("writer.lineSpacing")} value={String(view.lineSpacing)} onChange={(e) => set({ lineSpacing: Number(e.target.value) })}>
              {/* 1.5 is offered only while a style set has chosen it. */}
              {SPACINGS.filter(([v]) => v !== "1.5" || view.lineSpacing === 1.5).map(([v, label]) => (
                <option key={v} value={v}>
                  {label}
                </option>
              ))}
            </select>
          </RibbonRow>
          <RibbonRow>
            {aligns.map(([align, key, Icon]) => (
              <ToolButton key={align} title={t(key)} testId={`writer-align-${align}`} active={format.align === align} onClick={() => actions.setAlign(align)}>
                <Icon size={14} />
              </ToolButton>
            ))}
            <ToolButton title={t("writer.blockquote")} active={format.blockStyle === "quote"} onClick={() => actions.setStyle("quote")}><Quote size={14} /></ToolButton>
            <SortParagraphsButton tools={tools} />
            <ToolButton title={t("writer.showPilcrows")} testId="writer-pilcrow-btn" active={view.showPilcrows} onClick={() => set((v) => ({ showPilcrows: !v.showPilcrows }))}><Pilcrow size={14} /></ToolButton>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.styles")}>
        <div className="vm-writer-style-gallery" data-testid="writer-style-gallery">
          {STYLE_TILES.map((tile) => (
            <button
              key={tile.id}
              type="button"
              className={`vm-writer-style-tile${format.blockStyle === tile.id ? " active" : ""}`}
              data-testid={`writer-style-${tile.id}`}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => actions.setStyle(tile.id)}
            >
              <span style={tile.style}>{tile.sample}</span>
              <span className="vm-writer-style-label">{t(tile.key)}</span>
            </button>
          ))}
        </div>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.editing")}>
        <RibbonButton icon={<Search size={18} />} label={t("writer.findReplace")} active={view.showFind} testId="writer-find-toggle" onClick={() => set((v) => ({ showFind: !v.showFind }))} />
        <CommentsRibbonButton view={view} review={props.review} commentsCount={props.commentsCount} testId="writer-comments-toggle" />
      </RibbonGroup>
    </>
  );
}
