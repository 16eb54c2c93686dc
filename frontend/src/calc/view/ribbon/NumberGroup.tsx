// The Home tab's Number group: format select, currency, percent and thousands buttons, decimals.
import { useTranslation } from "react-i18next";
import type { CellStyle } from "../../../model";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { adjustDecimals } from "../../actions/adjust_decimals";
import { runAction } from "../../actions/types";
import { FORMAT_CHOICES } from "../../format/codes";
import type { Controller } from "../../state/controller";

export function NumberGroup({ ctl, style }: { ctl: Controller; style: CellStyle | null }) {
  const { t } = useTranslation();
  // Files write the general format by its English name; it is the first choice, in the interface's words.
  const stored = style?.formatCode ?? "";
  const code = stored === "General" ? "" : stored;
  const known = FORMAT_CHOICES.some((c) => c.code === code);
  return (
    <RibbonGroup label={t("ribbon.number")}>
      <RibbonStack>
        <RibbonRow>
          <select
            className="vm-select"
            data-testid="calc-number-format-select"
            aria-label={t("calc.numberFormat")}
            style={{ width: 152 }}
            value={code}
            onChange={(e) => {
              const chosen = e.target.value;
              ctl.applyStyle(chosen === "" ? { formatCode: null, hAlign: "general" } : { formatCode: chosen, hAlign: "right" });
            }}
          >
            {FORMAT_CHOICES.map((c) => (
              <option key={c.code} value={c.code}>{t(c.labelKey)}</option>
            ))}
            {!known && <option value={code}>{code}</option>}
          </select>
        </RibbonRow>
        <RibbonRow>
          <button type="button" className="vm-btn ghost" data-testid="calc-currency-try-btn" title={t("calc.currencyTry")} onClick={() => ctl.applyStyle({ formatCode: "₺#,##0.00", hAlign: "right" })}>
            ₺
          </button>
          <button type="button" className="vm-btn ghost" data-testid="calc-percent-btn" title={t("calc.percent")} onClick={() => ctl.applyStyle({ formatCode: "0.0%", hAlign: "right" })}>
            %
          </button>
          <button type="button" className="vm-btn ghost" data-testid="calc-comma-btn" title={t("calc.commaStyle")} onClick={() => ctl.applyStyle({ formatCode: "#,##0.00", hAlign: "right" })}>
            ,
          </button>
          <button type="button" className="vm-btn ghost" data-testid="calc-inc-dec-btn" title={t("calc.increaseDecimals")} onClick={() => runAction(adjustDecimals, ctl, { delta: 1 })}>
            .0→.00
          </button>
          <button type="button" className="vm-btn ghost" data-testid="calc-dec-dec-btn" title={t("calc.decreaseDecimals")} onClick={() => runAction(adjustDecimals, ctl, { delta: -1 })}>
            .00→.0
          </button>
        </RibbonRow>
      </RibbonStack>
    </RibbonGroup>
  );
}
