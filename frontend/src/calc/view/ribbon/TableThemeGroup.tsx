// The Insert tab's Format as Table group: one button per banded theme, two to a row.
import { useTranslation } from "react-i18next";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { formatAsTable } from "../../actions/format_as_table";
import { runAction } from "../../actions/types";
import { tableThemes } from "../../format/table";
import type { Controller } from "../../state/controller";

export function TableThemeGroup({ ctl }: { ctl: Controller }) {
  const { t } = useTranslation();
  const button = (theme: (typeof tableThemes)[number]) => (
    <button key={theme.id} type="button" className="vm-btn ghost" data-testid={`calc-table-theme-${theme.id}`} onClick={() => runAction(formatAsTable, ctl, { theme: theme.id })}>
      <span style={{ display: "inline-block", width: 10, height: 10, borderRadius: 2, background: theme.headerBg }} /> {t(theme.labelKey)}
    </button>
  );
  return (
    <RibbonGroup label={t("calc.formatAsTable")}>
      <RibbonStack>
        <RibbonRow>{tableThemes.slice(0, 2).map(button)}</RibbonRow>
        <RibbonRow>{tableThemes.slice(2).map(button)}</RibbonRow>
      </RibbonStack>
    </RibbonGroup>
  );
}
