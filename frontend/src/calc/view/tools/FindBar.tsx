// The find and replace bar under the ribbon.
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { Search, X } from "lucide-react";
import { useStore } from "zustand";
import type { Sheet } from "../../../model";
import { findNext } from "../../actions/find_next";
import { replaceAll } from "../../actions/replace_all";
import { toggleFind } from "../../actions/toggle_find";
import { runAction } from "../../actions/types";
import { findMatches } from "../../tools/find";
import type { Controller } from "../../state/controller";
import { useFindBarKeys } from "../../../util/find_bar_keys";

export function FindBar({ ctl, sheet }: { ctl: Controller; sheet: Sheet }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const query = useStore(view, (s) => s.findQuery);
  const replace = useStore(view, (s) => s.findReplace);
  const matchCase = useStore(view, (s) => s.matchCase);
  const wholeCell = useStore(view, (s) => s.wholeCell);
  const inFormulas = useStore(view, (s) => s.inFormulas);
  const findFocus = useStore(view, (s) => s.findFocus);
  const { findRef, replaceRef, barKeys } = useFindBarKeys(findFocus, () => runAction(toggleFind, ctl, undefined));
  const enter = (e: React.KeyboardEvent) => {
    if (e.key === "Enter") runAction(findNext, ctl, undefined);
  };
  const locale = ctl.workbook().formulaLocale ?? "en";
  const count = useMemo(() => findMatches(sheet, query, { matchCase, wholeCell, inFormulas }, locale).length, [sheet, query, matchCase, wholeCell, inFormulas, locale]);
  const toggle = (key: "matchCase" | "wholeCell" | "inFormulas", on: boolean, label: string, title: string, testId: string) => (
    <button type="button" className={`vm-btn ghost${on ? " active" : ""}`} title={title} data-testid={testId} onClick={() => view.setState({ [key]: !on })}>
      {label}
    </button>
  );
  return (
    <div data-testid="calc-find-bar" onKeyDown={barKeys} style={{ display: "flex", flexWrap: "wrap", alignItems: "center", gap: 6, padding: "5px 12px", borderBottom: "1px solid var(--vm-border)", background: "var(--vm-surface-subtle)" }}>
      <Search size={14} />
      <input
        className="vm-input"
        data-testid="calc-find-input"
        ref={findRef}
        style={{ width: 180 }}
        placeholder={t("calc.findPlaceholder")}
        value={query}
        onChange={(e) => view.setState({ findQuery: e.target.value, findCursor: 0 })}
        onKeyDown={enter}
      />
      {toggle("matchCase", matchCase, "Aa", t("calc.findMatchCase"), "calc-find-case-btn")}
      {toggle("wholeCell", wholeCell, "[=]", t("calc.findWholeCell"), "calc-find-whole-btn")}
      {toggle("inFormulas", inFormulas, "fx", t("calc.findInFormulas"), "calc-find-formulas-btn")}
      <input className="vm-input" data-testid="calc-replace-input" style={{ width: 160 }} placeholder={t("calc.replacePlaceholder")} ref={replaceRef} value={replace} onChange={(e) => view.setState({ findReplace: e.target.value })} onKeyDown={enter} />
      <button type="button" className="vm-btn" data-testid="calc-find-next-btn" onClick={() => runAction(findNext, ctl, undefined)}>
        {t("calc.findNext")}
      </button>
      <button type="button" className="vm-btn primary" data-testid="calc-replace-all-btn" onClick={() => runAction(replaceAll, ctl, undefined)}>
        {t("calc.replaceAll")}
      </button>
      {query.trim() !== "" && (
        <span data-testid="calc-find-count" style={{ fontSize: 12, color: "var(--vm-fg-secondary)" }}>
          {t("calc.matchesCount", { count })}
        </span>
      )}
      <span style={{ flex: 1 }} />
      <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={() => runAction(toggleFind, ctl, undefined)}>
        <X size={14} />
      </button>
    </div>
  );
}
