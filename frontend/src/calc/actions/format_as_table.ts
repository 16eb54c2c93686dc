// Banded table formatting of the selection (or of the used area for a single cell).
import { formatAsTable as banded, type TableThemeId } from "../format/table";
import type { CalcAction } from "./types";

export const formatAsTable: CalcAction<{ theme: TableThemeId }> = {
  id: "format-as-table",
  labelKey: "calc.formatAsTable",
  run(ctl, { theme }) {
    void ctl.commitSheet(banded(ctl.sheet(), ctl.selection(), theme));
    ctl.toast("success", "calc.formattedAsTable");
  },
};
