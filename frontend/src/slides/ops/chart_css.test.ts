import { describe, expect, it } from "vitest";
import type { SlideChartData } from "../../model";
import { barLayout, lineLayout, pieLayout } from "./chart_geometry";
import { colorField, cssPaint, paintableTheme, safeImageSrc } from "./css_paint";
import { deepSeaTheme } from "../../model";

const chart = (kind: SlideChartData["kind"], values: number[], labels: string[] = []): SlideChartData => ({ kind, title: "t", labels, values });

describe("chart geometry", () => {
  it("bars of [42, 68, 84, 112]: slots 66, bars 40.92, tallest 102", () => {
    const bars = barLayout(chart("bar", [42, 68, 84, 112]));
    expect(bars[0].w).toBeCloseTo(40.92);
    expect(bars[3].h).toBe(102);
    expect(bars[0].h).toBeCloseTo(38.25);
    expect(bars[1].x).toBeCloseTo(28 + 66 + (66 - 40.92) / 2);
  });

  it("no values draws 10, 20, 30 labelled Q1 to Q3", () => {
    expect(barLayout(chart("bar", [])).map((b) => [b.label, b.value])).toEqual([
      ["Q1", 10],
      ["Q2", 20],
      ["Q3", 30],
    ]);
  });

  it("missing labels follow the kind's letter", () => {
    expect(barLayout(chart("bar", [1, 2], ["a"]))[1].label).toBe("C2");
    expect(lineLayout(chart("line", [1, 2], ["a"]))[1].label).toBe("P2");
    expect(pieLayout(chart("pie", [1, 2], ["a"]))[1].label).toBe("S2");
  });

  it("a negative value: a 4-unit bar stub, a point on the axis, a pie slice without angle", () => {
    expect(barLayout(chart("bar", [-5, 10]))[0]).toMatchObject({ h: 4, y: 144, value: -5 });
    expect(lineLayout(chart("line", [-5, 10]))[0].y).toBe(148);
    expect(pieLayout(chart("pie", [-5, 10]))[0].path).toBe("");
  });

  it("a pie with one positive value is a full disc", () => {
    expect(pieLayout(chart("pie", [0, 7]))[1].path).toBeNull();
  });

  it("values that overflow their sum or are not finite draw without NaN", () => {
    const big = pieLayout(chart("pie", [1e308, 1e308, 1e308]));
    expect(big.every((s) => s.path !== null && !s.path.includes("NaN"))).toBe(true);
    const odd = barLayout(chart("bar", [Number.NaN, Infinity, 3]));
    expect(odd.every((b) => Number.isFinite(b.h) && Number.isFinite(b.y))).toBe(true);
  });
});

describe("cssPaint", () => {
  it.each([
    ["#0b192c", "#0b192c"],
    ["rgba(1, 2, 3, 0.5)", "rgba(1, 2, 3, 0.5)"],
    ["linear-gradient(135deg, #0b192c, #0e6785)", "linear-gradient(135deg, #0b192c, #0e6785)"],
    ["url(data:image/png;base64,iVBORw0KGgo=)", "url(data:image/png;base64,iVBORw0KGgo=)"],
    ["url(https://tracker.example/x.png)", null],
    ["red; background: url(https://x)", null],
    ["linear-gradient(135deg, #000, url(x))", null],
    ["expression(alert(1))", null],
    ["", null],
  ])("%s", (value, want) => {
    expect(cssPaint(value)).toBe(want);
  });

  it("pictures load only from data: image addresses; colour fields take six hex digits", () => {
    expect(safeImageSrc("data:image/png;base64,AAAA")).toBe("data:image/png;base64,AAAA");
    expect(safeImageSrc("javascript:alert(1)")).toBeNull();
    expect(colorField("#ABCDEF", "#000000")).toBe("#abcdef");
    expect(colorField("navy", "#000000")).toBe("#000000");
  });
});

describe("paintableTheme", () => {
  it("replaces colours the stage cannot paint with the default theme's and keeps the stored theme", () => {
    const stored = { ...deepSeaTheme(), primary: "not a colour", accent: "#123456" };
    const safe = paintableTheme(stored);
    expect(safe).toMatchObject({ primary: "#38bdf8", accent: "#123456" });
    expect(stored.primary).toBe("not a colour");
    expect(paintableTheme(stored)).toBe(safe);
  });
});
