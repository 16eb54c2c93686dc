// The spreadsheet editor of a calc tab: ribbon, protection banner, formula bar, note bar, grid and
// sheet bar over one workbook. Every change goes out through onChange; content changes then take
// the recalculation round trip of the tab's queue.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { Lock } from "lucide-react";
import { useStore } from "zustand";
import { getBackend } from "../backend/get_backend";
import { registerTabCommit } from "../store";
import type { Workbook } from "../model";
import { importCsv } from "./actions/import_csv";
import { runAction } from "./actions/types";
import { derivedVersion, figuresIfReady, onDerived } from "./ops/cell_index";
import { activeIndex } from "./ops/commit";
import { createController, type Controller } from "./state/controller";
import { createViewStore } from "./state/view_store";
import { followActiveCell, type BufferFollower } from "./state/follow_buffer";
import { CalcRibbon } from "./view/CalcRibbon";
import { calcPaletteEntries } from "./actions/palette_entries";
import { offerEditorEntries } from "../actions/editor_actions";
import { ContextMenu } from "./view/ContextMenu";
import { FormulaBar } from "./view/FormulaBar";
import { Grid } from "./view/Grid";
import { NoteBar } from "./view/NoteBar";
import { SheetBar } from "./view/SheetBar";
import { PrintSheet } from "./view/PrintSheet";
import { FindBar } from "./view/tools/FindBar";
import { ToolDialogs } from "./view/tools/ToolDialogs";
import { AnalysisDialogs } from "./view/analysis/AnalysisDialogs";
import { ChartPanel } from "./view/analysis/ChartPanel";
import { sendChartToSlides } from "./actions/chart_tools";
import { warmEditSoon } from "./warm_edit";
import { unprotected } from "./actions/toggle_protect";

export interface CalcEditorProps {
  tabId: string;
  workbook: Workbook;
  onChange: (workbook: Workbook) => void;
}

export function CalcEditor({ tabId, workbook, onChange }: CalcEditorProps) {
  // Read by the benchmark with the canvas's paint stamp: the time from mount to the first grid.
  const [mountedAt] = useState(() => performance.now());
  const latest = useRef({ workbook, onChange });
  latest.current = { workbook, onChange };
  // The chart panel starts shown when the sheet shown at mount carries a chart.
  const view = useMemo(() => createViewStore({ chartShown: (workbook.sheets[activeIndex(workbook)]?.charts?.length ?? 0) > 0 }), []); // eslint-disable-line react-hooks/exhaustive-deps
  const ctl = useMemo(
    () => createController(tabId, view, () => latest.current.workbook, (w) => latest.current.onChange(w)),
    [tabId, view],
  );
  const sheet = workbook.sheets[activeIndex(workbook)];
  const findOpen = useStore(view, (s) => s.findOpen);
  const chartShown = useStore(view, (s) => s.chartShown);
  // Figures of a large sheet are read after its first frame; the bars show them once they are.
  useSyncExternalStore(onDerived, derivedVersion);
  const follower = useRef<BufferFollower | null>(null);

  useEffect(() => {
    const following = followActiveCell(ctl, (formula, locale) => getBackend().localizeFormula(formula, locale));
    follower.current = following;
    ctl.readCellTextFrom(() => following.followed());
    return () => following.stop();
  }, [ctl]);

  useEffect(() => offerEditorEntries(tabId, calcPaletteEntries(ctl)), [tabId, ctl]);

  // Made ready while the workbook stands drawn and quiet: the first edit's round trip then finds it so.
  useEffect(() => ctl.prepareRecalc(), [ctl, workbook]);
  useEffect(() => warmEditSoon(), []);

  useEffect(() => {
    if (sheet.protected && view.getState().editing) view.setState({ editing: false });
  }, [sheet.protected, view]);

  // Saving or closing while a cell is being typed into takes the typed value along, as Enter would.
  useEffect(
    () =>
      registerTabCommit(tabId, () => {
        const s = view.getState();
        if (!s.editing && !(s.formulaBarFocused && s.buffer !== (follower.current?.followed() ?? ""))) return;
        view.setState({ editing: false });
        ctl.commitCell(s.anchor.row, s.anchor.col, s.buffer);
      }),
    [tabId, ctl, view],
  );

  return (
    <section className="vm-editor-host vm-calc" data-testid="document" data-kind="calc" data-mounted-at={mountedAt} style={{ display: "flex", flexDirection: "column", minHeight: 0, flex: 1 }}>
      <CalcRibbon ctl={ctl} workbook={workbook} sheet={sheet} />
      {sheet.protected && <ProtectedBanner ctl={ctl} />}
      {findOpen && <FindBar ctl={ctl} sheet={sheet} />}
      <FormulaBar ctl={ctl} sheet={sheet} />
      <Grid ctl={ctl} sheet={sheet} />
      {/* Below the grid: above it, a click on a cell with a note moved the cells from under the pointer. */}
      <NoteBar ctl={ctl} sheet={sheet} />
      {chartShown && (
        <ChartPanel sheet={sheet} onSendToSlides={(chart) => runAction(sendChartToSlides, ctl, chart)} onClose={() => view.setState({ chartShown: false })} />
      )}
      <SheetBar ctl={ctl} workbook={workbook} formulas={figuresIfReady(sheet)?.formulas} />
      <ContextMenu ctl={ctl} sheet={sheet} />
      <PrintSheet sheet={sheet} />
      <ToolDialogs ctl={ctl} sheet={sheet} />
      <AnalysisDialogs ctl={ctl} sheet={sheet} />
      <input
        type="file"
        hidden
        data-testid="calc-csv-input"
        accept=".csv,.tsv,text/csv,text/tab-separated-values"
        onChange={(e) => {
          const input = e.currentTarget;
          const file = input.files?.[0];
          if (!file) return;
          file
            .text()
            .then((text) => runAction(importCsv, ctl, { name: file.name, text }))
            .catch(() => undefined)
            .finally(() => {
              input.value = "";
            });
        }}
      />
    </section>
  );
}

function ProtectedBanner({ ctl }: { ctl: Controller }) {
  const { t } = useTranslation();
  return (
    <div
      data-testid="calc-protected-banner"
      style={{ display: "flex", alignItems: "center", gap: 8, padding: "5px 14px", background: "rgba(245, 158, 11, 0.14)", borderBottom: "1px solid rgba(245, 158, 11, 0.45)", fontSize: 12 }}
    >
      <Lock size={13} color="#d97706" />
      <strong style={{ flex: 1 }}>{t("calc.protectedBanner")}</strong>
      <button
        type="button"
        className="vm-btn"
        data-testid="calc-unprotect-btn"
        onClick={() => {
          ctl.changeSheet(unprotected(ctl.sheet()));
          ctl.toast("info", "calc.unprotectedToast");
        }}
      >
        {t("calc.unprotectSheet")}
      </button>
    </div>
  );
}
