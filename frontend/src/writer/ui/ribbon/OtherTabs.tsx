// Insert, Layout, Review and View tabs.
import {
  BookOpen,
  CalendarDays,
  FileCode,
  FileText,
  Focus,
  Hash,
  Link,
  ListChecks,
  ListTree,
  Lock,
  LockOpen,
  MessageSquareText,
  Pilcrow,
  Ruler,
  Search,
  SeparatorHorizontal,
  Signature,
  SquareCode,
  PenLine,
  FileType,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { DOC_THEMES } from "../../ops/doc_theme";
import { ZoomControls } from "../ZoomControls";
import { PaperSelect } from "../PageSetupBar";
import { TextButton, ToolButton } from "./ribbon_parts";
import type { RibbonProps } from "./WriterRibbon";
import { CleanupButtons, ImageButton, InsertSymbolButtons, NumberHeadingsButton, ObjectsButton, TablesGroup, TocButton } from "../../tools/ui/RibbonTools";
import { CommentsRibbonButton, PropertiesRibbonButton, StatsRibbonButton, TrackingGroup, VariablesRibbonButton } from "../review/ReviewRibbon";

const THEME_DOTS: Record<string, string> = { corporate: "#0E6785", serif: "#b45309", academic: "#0F172A", emerald: "#0D8A78" };

const TINTS = [
  ["Default", "default"],
  ["Warm Cream", "#fbf7ee"],
  ["Ice Blue", "#f0f7ff"],
  ["Mint Paper", "#f3f7f4"],
  ["Night Paper", "#182334"],
] as const;

export function InsertTab({ view, set, actions, tools, review }: RibbonProps) {
  const { t } = useTranslation();
  return (
    <>
      <TablesGroup tools={tools} />
      <RibbonGroup label={t("ribbon.media")}>
        <ImageButton tools={tools} />
        <RibbonButton icon={<Link size={18} />} label={t("writer.insertLink")} active={view.showLinkBar} testId="writer-link-toggle" onClick={() => set((v) => ({ showLinkBar: !v.showLinkBar }))} />
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.blocks")}>
        <RibbonStack>
          <RibbonRow>
            <ToolButton title={t("writer.insertCoverPage")} testId="writer-insert-cover-btn" onClick={actions.insertCoverPage}><FileText size={14} /></ToolButton>
            <ToolButton title={t("writer.pageBreak")} testId="writer-page-break-btn" onClick={() => actions.insertPageBreak(true)}><SeparatorHorizontal size={14} /></ToolButton>
            <ToolButton title={t("writer.insertCallout")} testId="writer-insert-callout-btn" onClick={actions.insertCallout}><MessageSquareText size={14} /></ToolButton>
            <ToolButton title={t("writer.insertCodeBlock")} testId="writer-insert-codeblock-btn" onClick={actions.insertCodeBlock}><SquareCode size={14} /></ToolButton>
          </RibbonRow>
          <RibbonRow>
            <ToolButton title={t("writer.insertSignatureBlock")} testId="writer-insert-sigblock-btn" onClick={actions.insertSignatureBlock}><Signature size={14} /></ToolButton>
            <ToolButton title={t("writer.insertChecklist")} testId="writer-insert-checklist-btn" onClick={actions.insertChecklist}><ListChecks size={14} /></ToolButton>
            <ToolButton title={t("writer.insertFootnote")} testId="writer-insert-footnote-btn" onClick={actions.insertFootnote}><Hash size={14} /></ToolButton>
            <ToolButton title={t("writer.insertRule")} testId="writer-insert-rule-btn" onClick={actions.insertRule}><span style={{ fontSize: 11 }}>—</span></ToolButton>
            <TocButton tools={tools} />
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.symbols")}>
        <RibbonButton icon={<CalendarDays size={18} />} label={t("writer.insertDate")} onClick={actions.insertDate} />
        <VariablesRibbonButton review={review} />
        <InsertSymbolButtons tools={tools} />
      </RibbonGroup>
    </>
  );
}

export function LayoutTab({ view, set, pageSetup, actions }: RibbonProps) {
  const { t } = useTranslation();
  const setup = pageSetup;
  const watermarks = [t("writer.watermarkDraft"), t("writer.watermarkConfidential"), t("writer.watermarkSample")];
  const margins = (pt: number) => actions.changePageSetup({ ...setup, margins: { topPt: pt, bottomPt: pt, leftPt: pt, rightPt: pt } });
  return (
    <>
      <RibbonGroup label={t("ribbon.pageSetup")}>
        <RibbonStack>
          <RibbonRow>
            <PaperSelect setup={setup} testId="writer-ribbon-paper-size" a4Label="A4 (210 × 297 mm)" onChange={actions.changePageSetup} />
            <select className="vm-select" data-testid="writer-ribbon-orientation" value={setup.landscape ? "landscape" : "portrait"} onChange={(e) => actions.changePageSetup({ ...setup, landscape: e.target.value === "landscape" })}>
              <option value="portrait">{t("writer.portrait")}</option>
              <option value="landscape">{t("writer.landscape")}</option>
            </select>
            <select className="vm-select" aria-label={t("writer.columns")} data-testid="writer-columns-select" value={String(setup.columns || 1)} onChange={(e) => actions.changePageSetup({ ...setup, columns: Number(e.target.value) })}>
              <option value="1">{t("writer.col1")}</option>
              <option value="2">{t("writer.col2")}</option>
              <option value="3">{t("writer.col3")}</option>
            </select>
          </RibbonRow>
          <RibbonRow>
            <span>{t("writer.marginPreset")}:</span>
            <TextButton label={t("writer.marginNarrow")} onClick={() => margins(36)} />
            <TextButton label={t("writer.marginNormal")} onClick={() => margins(64)} />
            <TextButton label={t("writer.marginWide")} onClick={() => margins(96)} />
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.background")}>
        <RibbonButton icon={<FileType size={18} />} label={t("writer.pageSetup")} active={view.showPageSetup} testId="writer-page-setup-toggle" onClick={() => set((v) => ({ showPageSetup: !v.showPageSetup }))} />
        <RibbonStack>
          <RibbonRow>
            <span>{t("writer.pageTint")}:</span>
            {TINTS.map(([label, value]) => (
              <button
                key={value}
                type="button"
                title={label}
                data-testid={`writer-tint-${value === "default" ? "default" : value.slice(1)}`}
                className="vm-writer-tint"
                style={{ background: value === "default" ? "#ffffff" : value, border: view.pageTint === value ? "2px solid var(--vm-accent)" : "1px solid var(--vm-border)" }}
                onClick={() => set({ pageTint: value })}
              />
            ))}
          </RibbonRow>
          <RibbonRow>
            <select
              className="vm-select"
              aria-label={t("writer.watermark")}
              data-testid="writer-watermark-select"
              value={setup.watermark ?? ""}
              onChange={(e) => actions.changePageSetup({ ...setup, watermark: e.target.value || null })}
            >
              <option value="">{t("writer.watermarkNone")}</option>
              {setup.watermark && !watermarks.includes(setup.watermark) && <option value={setup.watermark}>{setup.watermark}</option>}
              {watermarks.map((w) => (
                <option key={w} value={w}>
                  {w}
                </option>
              ))}
            </select>
            <select className="vm-select" aria-label={t("writer.pageBorder")} data-testid="writer-page-border-select" value={view.pageBorder} onChange={(e) => set({ pageBorder: e.target.value as typeof view.pageBorder })}>
              <option value="none">{t("writer.borderNone")}</option>
              <option value="thin">{t("writer.borderThin")}</option>
              <option value="double">{t("writer.borderDouble")}</option>
              <option value="accent">{t("writer.borderAccent")}</option>
            </select>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("writer.docTheme")}>
        <RibbonStack>
          {DOC_THEMES.map((theme) => (
            <button key={theme.id} type="button" className="vm-btn ghost" data-testid={`writer-theme-${theme.id}`} onClick={() => actions.applyDocTheme(theme.id)}>
              <span className="vm-writer-dot" style={{ background: THEME_DOTS[theme.id] }} />
              {t(theme.labelKey)}
            </button>
          ))}
        </RibbonStack>
      </RibbonGroup>
    </>
  );
}

export function ReviewTab({ view, set, actions, tools, review, commentsCount }: RibbonProps) {
  const { t } = useTranslation();
  return (
    <>
      <TrackingGroup view={view} review={review} onToggleTracking={() => set((v) => ({ trackChanges: !v.trackChanges }))} />
      <RibbonGroup label={t("ribbon.proofing")}>
        <StatsRibbonButton review={review} />
        <RibbonStack>
          <ToolButton title={t("writer.spellcheck")} active={view.spellCheck} onClick={() => set((v) => ({ spellCheck: !v.spellCheck }))}><PenLine size={14} /></ToolButton>
          <ToolButton title={t("writer.findReplace")} active={view.showFind} onClick={() => set((v) => ({ showFind: !v.showFind }))}><Search size={14} /></ToolButton>
          <CleanupButtons tools={tools} />
          <PropertiesRibbonButton review={review} />
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.comments")}>
        <CommentsRibbonButton view={view} review={review} commentsCount={commentsCount} />
        <RibbonButton
          icon={view.readOnly ? <LockOpen size={18} /> : <Lock size={18} />}
          label={view.readOnly ? t("writer.unlockDoc") : t("writer.lockReadOnly")}
          active={view.readOnly}
          testId="writer-readonly-btn"
          onClick={actions.toggleReadOnly}
        />
      </RibbonGroup>
    </>
  );
}

export function ViewTab({ view, set, actions, tools }: RibbonProps) {
  const { t } = useTranslation();
  const flip = (key: "showOutline" | "showRuler" | "showLineNumbers" | "firstLineIndent" | "focusMode" | "readingMode") => set((v) => ({ [key]: !v[key] }));
  return (
    <>
      <RibbonGroup label={t("ribbon.views")}>
        <RibbonButton icon={<Focus size={18} />} label={view.focusMode ? t("writer.pageMode") : t("writer.focusMode")} active={view.focusMode} testId="writer-focus-mode-btn" onClick={() => flip("focusMode")} />
        <RibbonButton icon={<BookOpen size={18} />} label={t("writer.readingMode")} active={view.readingMode} testId="writer-reading-mode-btn" onClick={() => flip("readingMode")} />
        <RibbonStack>
          <ToolButton title={t("writer.outline")} testId="writer-outline-btn" active={view.showOutline} onClick={() => flip("showOutline")}><ListTree size={14} /></ToolButton>
          <ToolButton title={t("writer.lineNumbers")} testId="writer-line-numbers-btn" active={view.showLineNumbers} onClick={() => flip("showLineNumbers")}><Pilcrow size={14} /></ToolButton>
          <ToolButton title={t("writer.firstLineIndent")} testId="writer-first-indent-btn" active={view.firstLineIndent} onClick={() => flip("firstLineIndent")}><FileCode size={14} /></ToolButton>
          <ToolButton title={t("writer.ruler")} testId="writer-ruler-btn" active={view.showRuler} onClick={() => flip("showRuler")}><Ruler size={14} /></ToolButton>
          <NumberHeadingsButton tools={tools} />
          <ObjectsButton tools={tools} />
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.zoom")}>
        <RibbonStack>
          <span>{Math.round(view.zoom * 100)}%</span>
          <RibbonRow>
            {[75, 100, 125].map((p) => (
              <TextButton key={p} label={`${p}%`} active={Math.abs(view.zoom - p / 100) <= 0.02} onClick={() => set({ zoom: p / 100 })} />
            ))}
          </RibbonRow>
          <ZoomControls zoom={view.zoom} onZoom={(zoom) => set({ zoom })} />
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.paragraph")}>
        <RibbonStack>
          <select className="vm-select" aria-label={t("writer.paraSpacing")} data-testid="writer-para-spacing-select" value={view.paraSpacing} onChange={(e) => set({ paraSpacing: e.target.value as typeof view.paraSpacing })}>
            <option value="tight">{t("writer.paraSpacingTight")}</option>
            <option value="normal">{t("writer.paraSpacingNormal")}</option>
            <option value="relaxed">{t("writer.paraSpacingRelaxed")}</option>
          </select>
          <TextButton label={t("writer.copyPlainText")} testId="writer-copy-plain-btn" onClick={() => void actions.copyPlainText()} />
          <TextButton label={t("writer.copyMarkdown")} testId="writer-copy-md-btn" onClick={() => void actions.copyMarkdown()} />
        </RibbonStack>
      </RibbonGroup>
    </>
  );
}
