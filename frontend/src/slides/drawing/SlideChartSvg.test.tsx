// @vitest-environment jsdom
// A chart's legend stands at the side the file gave, naming what the plot colours, and the plot
// gives way to it.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { deepSeaTheme, type SlideChartData } from "../../model";
import { SlideChartSvg } from "./SlideChartSvg";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function drawn(chart: SlideChartData): HTMLElement {
  const host = document.createElement("div");
  const root = createRoot(host);
  act(() => root.render(<SlideChartSvg chart={chart} theme={deepSeaTheme()} />));
  return host;
}

const bars: SlideChartData = { kind: "bar", title: "Sales", labels: ["North", "South"], values: [3, 5], horizontal: true };

describe("chart legend", () => {
  it.each([
    ["right", "0", "0"],
    ["left", "", "0"],
    ["top", "0", "18"],
    ["bottom", "0", "0"],
  ] as const)("at the %s the plot shrinks beside it", (side, x, y) => {
    const host = drawn({ ...bars, legend: side });
    const legend = host.querySelector('[data-testid="slide-chart-legend"]')!;
    expect(legend.getAttribute("data-side")).toBe(side);
    expect([...legend.querySelectorAll("text")].map((t) => t.textContent)).toEqual(["North", "South"]);
    const plot = host.querySelector("svg svg")!;
    if (x) expect(plot.getAttribute("x")).toBe(x);
    else expect(Number(plot.getAttribute("x"))).toBeGreaterThan(0);
    expect(plot.getAttribute("y")).toBe(y);
    expect(Number(plot.getAttribute("width")) * Number(plot.getAttribute("height"))).toBeLessThan(320 * 180);
    expect(plot.querySelectorAll('[data-testid="slide-chart-bar"]')).toHaveLength(2);
  });

  it.each([
    ["no legend in the file", { ...bars }, []],
    ["a pie names its slices itself", { ...bars, kind: "pie", legend: "right" }, []],
    ["one line series goes by the title", { ...bars, kind: "line", legend: "right" }, ["Sales"]],
    ["series repeating their categories", { ...bars, labels: ["a", "b", "a", "b"], values: [1, 2, 3, 4], legend: "bottom" }, ["Series 1", "Series 2"]],
  ] as [string, SlideChartData, string[]][])("%s", (_name, chart, names) => {
    const legend = drawn(chart).querySelector('[data-testid="slide-chart-legend"]');
    expect(legend ? [...legend.querySelectorAll("text")].map((t) => t.textContent) : []).toEqual(names);
  });
});
