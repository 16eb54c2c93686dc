// The text editor's ribbon: five tabs, a sixth with the table tools while the cursor is in a
// table, and the export buttons at the right.
import { useTranslation } from "react-i18next";
import { RibbonGroup, RibbonTabs } from "../../../ribbon/Ribbon";
import { appStore } from "../../../store";
import type { PageSetup } from "../../../model";
import { memo } from "react";
import type { ActiveFormat } from "../../editor/active_format";
import type { WriterActions } from "../use_actions";
import type { ToolActions } from "../../tools/use_tools";
import type { SetView, ViewState } from "../view_state";
import type { ReviewActions } from "../review/use_review";
import { HomeTab } from "./HomeTab";
import { InsertTab, LayoutTab, ReviewTab, ViewTab } from "./OtherTabs";
import { TextButton } from "./ribbon_parts";

export interface RibbonProps {
  view: ViewState;
  set: SetView;
  format: ActiveFormat;
  pageSetup: PageSetup;
  actions: WriterActions;
  tools: ToolActions;
  cursorInTable: boolean;
  review: ReviewActions;
  commentsCount: number;
}

/** Redrawn only when what it shows changes, not on every keystroke. */
export const WriterRibbon = memo(function WriterRibbon(props: RibbonProps) {
  const { t } = useTranslation();
  const { view, set, actions } = props;
  const tabs = [
    { id: "home", label: t("writer.tabHome") },
    { id: "insert", label: t("writer.tabInsert") },
    { id: "layout", label: t("writer.tabLayout") },
    { id: "review", label: t("writer.tabReview") },
    { id: "view", label: t("writer.tabView") },
    // A tab of its own: beside the groups of the wider tabs the table tools ran off the window.
    ...(props.cursorInTable ? [{ id: "table", label: t("ribbon.tableTools") }] : []),
  ];
  const shown = view.activeTab === "table" && !props.cursorInTable ? "home" : view.activeTab;
  const save = (format: "docx" | "odt" | "markdown" | "html") => void appStore.getState().saveActive(true, format);
  const right = (
    <div className="vm-rrow" style={{ gap: 4 }}>
      <TextButton label="DOCX" onClick={() => save("docx")} />
      <TextButton label="ODT" onClick={() => save("odt")} />
      <TextButton label="MD" onClick={() => save("markdown")} />
      <TextButton label="HTML" testId="writer-export-html-btn" onClick={() => save("html")} />
      <TextButton label="TXT" title={t("writer.exportTxt")} testId="writer-export-txt-btn" onClick={actions.exportTxt} />
      <TextButton label={t("app.previewSignPdf")} testId="writer-preview-sign-pdf-btn" onClick={() => void appStore.getState().previewActiveAsPdf()} />
      <button type="button" className="vm-btn primary" data-testid="writer-export-pdf-btn" onClick={() => void appStore.getState().exportActivePdf()}>
        PDF
      </button>
    </div>
  );
  return (
    <RibbonTabs tabs={tabs} active={shown} onChange={(id) => set({ activeTab: id })} rightSlot={right} ariaLabel="Verbrel Ribbon">
      {shown === "home" && <HomeTab {...props} />}
      {shown === "insert" && <InsertTab {...props} />}
      {shown === "layout" && <LayoutTab {...props} />}
      {shown === "review" && <ReviewTab {...props} />}
      {shown === "view" && <ViewTab {...props} />}
      {shown === "table" && (
        <RibbonGroup label={t("ribbon.tableTools")} contextual testId="writer-table-tools">
          <TextButton label={t("writer.tableAddRow")} onClick={() => actions.tableAction("addRow")} />
          <TextButton label={t("writer.tableAddCol")} onClick={() => actions.tableAction("addCol")} />
          <TextButton label={t("writer.tableMerge")} onClick={() => actions.tableAction("merge")} />
          <TextButton label={t("writer.tableToCalc")} testId="writer-table-to-calc-btn" onClick={() => props.tools.openTableInCalc()} />
          <TextButton label={t("writer.tableDelRow")} onClick={() => actions.tableAction("delRow")} />
          <TextButton label={t("writer.tableDelCol")} onClick={() => actions.tableAction("delCol")} />
          <TextButton label={t("writer.tableDelete")} danger onClick={() => actions.tableAction("delTable")} />
        </RibbonGroup>
      )}
    </RibbonTabs>
  );
});
