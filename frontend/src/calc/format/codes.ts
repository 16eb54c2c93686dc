// Format codes the ribbon offers, and the decimals buttons' rewrite of a code.
import { countDecimals } from "./display";

export const FORMAT_CHOICES: readonly { code: string; labelKey: string }[] = [
  { code: "", labelKey: "calc.fmtGeneral" },
  { code: "#,##0.00", labelKey: "calc.fmtNumber" },
  { code: "₺#,##0.00", labelKey: "calc.currencyTry" },
  { code: "$#,##0.00", labelKey: "calc.currencyUsd" },
  { code: "€#,##0.00", labelKey: "calc.fmtEur" },
  { code: "0.0%", labelKey: "calc.percent" },
  { code: "0.00E+00", labelKey: "calc.fmtScientific" },
  { code: "yyyy-mm-dd", labelKey: "calc.fmtDate" },
  { code: "hh:mm", labelKey: "calc.fmtTime" },
];

/** One decimal more or less (0 to 6); codes of other families become grouped-number codes. */
export function adjustDecimals(code: string | null | undefined, delta: 1 | -1): string {
  const base = code === null || code === undefined || code === "" || code === "General" ? "#,##0.00" : code;
  const r = base.includes(".") ? countDecimals(base) : 0;
  const n = Math.min(6, Math.max(0, r + delta));
  const tail = n > 0 ? `.${"0".repeat(n)}` : "";
  if (base.includes("%")) return `0${tail}%`;
  if (base.includes("₺")) return `₺#,##0${tail}`;
  if (base.includes("$")) return `$#,##0${tail}`;
  if (base.includes("€")) return `€#,##0${tail}`;
  return `#,##0${tail}`;
}
