// The chart panel's commands: showing or hiding it, and sending its chart to a new slides tab.
import type { SlideChartData } from "../../model";
import { appStore } from "../../store";
import { chartPresentation } from "../analysis/chart_slides";
import type { CalcAction } from "./types";

export const toggleChart: CalcAction = {
  id: "toggle-chart",
  run: (ctl) => ctl.view.setState((s) => ({ chartShown: !s.chartShown })),
};

/** A one-slide presentation of the chart in a new, active, unsaved tab. */
export const sendChartToSlides: CalcAction<SlideChartData> = {
  id: "send-chart-to-slides",
  labelKey: "calc.chartToSlides",
  run(ctl, chart) {
    const deck = chartPresentation(ctl.workbook(), ctl.sheet(), chart);
    appStore.getState().openDocumentTab(deck.metadata.title, { kind: "slides", payload: deck });
    ctl.toast("success", "calc.chartSentToSlides");
  },
};
