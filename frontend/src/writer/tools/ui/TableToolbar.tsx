// The bar below the page while the cursor is in a table, and the one while a picture is selected.
import { useTranslation } from "react-i18next";
import { CELL_SWATCHES, TABLE_PRESETS } from "../table_edit";
import { IMAGE_WIDTHS } from "../images";
import type { ToolActions } from "../use_tools";

function Btn(props: { label: string; title?: string; testId?: string; danger?: boolean; bold?: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      className={`vm-btn ghost${props.danger ? " danger" : ""}`}
      title={props.title ?? props.label}
      data-testid={props.testId}
      style={props.bold ? { fontWeight: 700 } : undefined}
      onMouseDown={(e) => e.preventDefault()}
      onClick={props.onClick}
    >
      {props.label}
    </button>
  );
}

export function TableToolbar({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  const cmd = (name: string) => () => tools.tableCommand(name);
  return (
    <div className="vm-writer-tool-bar" data-testid="writer-table-toolbar">
      <span className="vm-writer-tool-label">{t("writer.tableTools")}:</span>
      <Btn label={t("writer.tableAddRowBefore")} testId="writer-table-row-before" onClick={cmd("addRowBefore")} />
      <Btn label={t("writer.tableAddRow")} onClick={cmd("addRow")} />
      <Btn label={t("writer.tableAddCol")} onClick={cmd("addCol")} />
      <Btn label={t("writer.tableDelRow")} onClick={cmd("delRow")} />
      <Btn label={t("writer.tableDelCol")} onClick={cmd("delCol")} />
      <Btn label={t("writer.tableMerge")} onClick={cmd("merge")} />
      <Btn label={t("writer.tableSplit")} testId="writer-table-split" onClick={cmd("split")} />
      <Btn label={t("writer.tableHeaderRow")} testId="writer-table-header-row" onClick={cmd("headerRow")} />
      <Btn label={`∑ ${t("writer.tableAutoSum")}`} bold title={t("writer.tableAutoSumHint")} testId="writer-table-autosum" onClick={tools.autoSum} />
      <Btn label={t("writer.tableSort")} title={t("writer.tableSortHint")} testId="writer-table-sort" onClick={tools.sortTable} />
      <span className="vm-writer-tool-label">{t("writer.cellShading")}:</span>
      {CELL_SWATCHES.map((s) => (
        <button
          key={s.label}
          type="button"
          className="vm-writer-swatch"
          aria-label={`Cell shading ${s.label}`}
          title={`${t("writer.cellShading")}: ${s.label}`}
          style={{ background: s.color }}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => tools.shadeCell(s.background)}
        />
      ))}
      {TABLE_PRESETS.map((p) => (
        <Btn key={p.id} label={t(p.labelKey)} testId={`writer-table-preset-${p.id}`} onClick={() => tools.applyPreset(p)} />
      ))}
      <Btn label={t("writer.tableDelete")} danger onClick={cmd("delTable")} />
    </div>
  );
}

export function ImageToolbar({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  return (
    <div className="vm-writer-tool-bar" data-testid="writer-image-toolbar">
      <span className="vm-writer-tool-label">{t("writer.imageSize")}:</span>
      {IMAGE_WIDTHS.map((w) => (
        <Btn key={w.label} label={w.label} testId={`writer-image-width-${w.widthPt}`} onClick={() => tools.setImageWidth(w.widthPt)} />
      ))}
      <Btn label={t("writer.deleteImage")} danger testId="writer-image-remove" onClick={tools.removeImage} />
    </div>
  );
}
