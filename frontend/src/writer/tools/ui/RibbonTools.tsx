// The tools' controls in the ribbon tabs.
import { useCallback, useRef, useState } from "react";
import { ArrowDownAZ, Boxes, Eraser, FileDown, Image, ListOrdered, ListTree, Omega, Sheet, Sigma, Sparkles, Table } from "lucide-react";
import { useTranslation } from "react-i18next";
import { RibbonButton, RibbonGroup } from "../../../ribbon/Ribbon";
import { IMAGE_ACCEPT } from "../images";
import { CASE_MODES, type CaseMode } from "../change_case";
import { ToolButton } from "../../ui/ribbon/ribbon_parts";
import type { ToolActions } from "../use_tools";
import { TableGridPicker } from "./TableGridPicker";

/** Insert tab: the table grid picker and Text → Table. The picker closes with the tab. */
export function TablesGroup({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => setOpen(false), []);
  return (
    <RibbonGroup label={t("ribbon.tables")}>
      <RibbonButton
        icon={<Table size={18} />}
        label={t("writer.insertTable")}
        active={open}
        ariaExpanded={open}
        ariaHaspopup="dialog"
        buttonRef={button}
        testId="writer-insert-table-btn"
        onClick={() => setOpen((o) => !o)}
      />
      <RibbonButton icon={<Sheet size={18} />} label={t("writer.textToTable")} testId="writer-text-to-table-btn" onClick={tools.convertTextToTable} />
      {open && <TableGridPicker anchor={button.current} onSelect={tools.insertTable} onClose={close} />}
    </RibbonGroup>
  );
}

/** Insert tab: the Image button and its hidden file chooser, emptied after every choice. */
export function ImageButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <RibbonButton icon={<Image size={18} />} label={t("writer.insertImage")} testId="writer-insert-image-btn" onClick={() => input.current?.click()} />
      <input
        ref={input}
        type="file"
        accept={IMAGE_ACCEPT}
        hidden
        data-testid="writer-image-input"
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          if (file) void tools.insertImageFile(file);
        }}
      />
    </>
  );
}

const CASE_KEYS: Record<CaseMode, string> = {
  upper: "writer.caseUpper",
  lower: "writer.caseLower",
  title: "writer.caseTitle",
  sentence: "writer.caseSentence",
  toggle: "writer.caseToggle",
};

/** Home tab: the case select, back at "Aa" after every choice. */
export function CaseSelect({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <select
      className="vm-select"
      data-testid="writer-case-select"
      value=""
      onChange={(e) => {
        const mode = e.target.value as CaseMode;
        if (CASE_MODES.includes(mode)) tools.changeCase(mode);
      }}
    >
      <option value="">Aa</option>
      {CASE_MODES.map((mode) => (
        <option key={mode} value={mode}>
          {t(CASE_KEYS[mode])}
        </option>
      ))}
    </select>
  );
}

export function SortParagraphsButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <ToolButton title={t("writer.sortParagraphs")} testId="writer-sort-az-btn" onClick={tools.sortParagraphs}>
      <ArrowDownAZ size={14} />
    </ToolButton>
  );
}

/** Review tab, proofing group: typography clean-up and blank compaction. */
export function CleanupButtons({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <>
      <ToolButton title={t("writer.typographyHint")} testId="writer-typography-btn" onClick={tools.typographyCleanup}>
        <Sparkles size={14} />
      </ToolButton>
      <ToolButton title={t("writer.compactBlanks")} testId="writer-compact-blanks-btn" onClick={tools.compactBlanks}>
        <Eraser size={14} />
      </ToolButton>
    </>
  );
}

export function NumberHeadingsButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <ToolButton title={t("writer.numberHeadingsHint")} testId="writer-number-headings-btn" onClick={tools.numberHeadings}>
      <ListOrdered size={14} />
    </ToolButton>
  );
}

export function TocButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <ToolButton title={t("writer.insertToc")} testId="writer-insert-toc-btn" onClick={tools.insertToc}>
      <ListTree size={14} />
    </ToolButton>
  );
}

/** Insert tab, text and symbols group: equation, symbol and Markdown paste. */
export function InsertSymbolButtons({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <>
      <RibbonButton icon={<Sigma size={18} />} label={t("writer.equationBtn")} testId="writer-equation-btn" onClick={() => tools.openModal("equation")} />
      <RibbonButton icon={<Omega size={18} />} label={`${t("writer.symbols")} Ω`} testId="writer-symbols-btn" onClick={() => tools.openModal("symbols")} />
      <RibbonButton icon={<FileDown size={18} />} label={t("writer.mdPasteBtn")} testId="writer-md-paste-btn" onClick={() => tools.openModal("mdPaste")} />
    </>
  );
}

export function ObjectsButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <ToolButton title={t("writer.objectsBtn")} testId="writer-objects-btn" onClick={() => tools.openModal("objects")}>
      <Boxes size={14} />
    </ToolButton>
  );
}

/** Status bar: the quick-insert trigger and the snippets dialog. */
export function StatusToolButtons({ tools, readOnly }: { tools: ToolActions; readOnly: boolean }) {
  const { t } = useTranslation();
  return (
    <>
      <button
        type="button"
        className="vm-btn ghost"
        data-testid="writer-slash-trigger-btn"
        title={t("writer.slashMenuHint")}
        disabled={readOnly}
        onMouseDown={(e) => e.preventDefault()}
        onClick={(e) => tools.toggleSlashAt(e.currentTarget.getBoundingClientRect())}
      >
        /
      </button>
      <button type="button" className="vm-btn ghost" data-testid="writer-snippets-btn" title={t("writer.snippetsHint")} onClick={() => tools.openModal("snippets")}>
        {t("writer.snippetsBtn")}
      </button>
    </>
  );
}
