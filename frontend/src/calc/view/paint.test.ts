import { describe, expect, it } from "vitest";
import type { CellStyle, ConditionalRule } from "../../model";
import { defaultCellStyle } from "../ops/commit";
import { entry, sheet } from "../testing/build";
import { layoutOf } from "../state/sheet_layout";
import { DARK_TEXT, LIGHT_TEXT } from "../../util/colour";
import { paintGrid, type Palette } from "./paint";

const DARK: Palette = { paper: "#0e1a2b", text: "#e2ecf7", grid: "#1e3a5f", headerBg: "#13243a", headerFg: "#9fb3c8", selBg: "rgba(0,0,0,0.1)", selBorder: "#38bdf8" };
const LIGHT: Palette = { ...DARK, paper: "#fff", text: "#111827" };

/** The fill style each text was drawn with, by text. */
function textColours(cells: ReturnType<typeof entry>[], palette: Palette, rules: ConditionalRule[] = []): Map<string, string> {
  const drawn = new Map<string, string>();
  const state: Record<string, unknown> = { fillStyle: "#000" };
  const ctx = new Proxy(state, {
    get(target, key) {
      if (key === "fillText") return (text: string) => drawn.set(text, String(target.fillStyle));
      if (key === "measureText") return (text: string) => ({ width: text.length * 6 });
      if (key in target) return target[key as string];
      return () => undefined;
    },
    set(target, key, value) {
      target[key as string] = value;
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;
  const s = sheet("S", {}, { cells, conditionalRules: rules });
  paintGrid(ctx, {
    width: 800,
    height: 300,
    sheet: s,
    layout: layoutOf(s, 1),
    selection: { startRow: 50, startCol: 0, endRow: 50, endCol: 0 },
    scroll: { left: 0, top: 0 },
    zoom: 1,
    showGridlines: true,
    showFormulas: false,
    palette,
    refRanges: [],
    showDataBars: false,
    showHeatmap: false,
  });
  return drawn;
}

const styled = (a1: string, raw: string, style: Partial<CellStyle>) => ({ ...entry(a1, raw), style: { ...defaultCellStyle, ...style } });
const pinkOver10: ConditionalRule = { id: "cf-1", range: { startRow: 0, startCol: 0, endRow: 9, endCol: 0 }, operator: "gt", threshold: "10", threshold2: null, fillColor: "#FFC7CE", textColor: null };

describe("cell text colour on fills", () => {
  it.each([
    ["dark theme, rule fill", DARK, "A1", "15.5", {}, DARK_TEXT],
    ["dark theme, rule not met", DARK, "A1", "7.5", {}, DARK.text],
    ["dark theme, own light fill", DARK, "B1", "x", { fillColor: "#fef3c7" }, DARK_TEXT],
    ["dark theme, own dark fill", DARK, "B1", "x", { fillColor: "#0b192c" }, DARK.text],
    ["light theme, own dark fill", LIGHT, "B1", "x", { fillColor: "#0E6785" }, LIGHT_TEXT],
    ["light theme, own light fill", LIGHT, "B1", "x", { fillColor: "#fef3c7" }, LIGHT.text],
    ["own text colour wins over the fill", DARK, "B1", "x", { fillColor: "#fef3c7", textColor: "#fafafa" }, "#fafafa"],
    ["own text colour wins over a rule fill", DARK, "A1", "15.5", { textColor: "#fafafa" }, "#fafafa"],
  ] as const)("%s", (_, palette, a1, raw, style, want) => {
    const drawn = textColours([styled(a1, raw, style)], palette, [pinkOver10]);
    expect(drawn.get(raw)).toBe(want);
  });

  it("a rule's own text colour wins", () => {
    const drawn = textColours([entry("A1", "15.5")], DARK, [{ ...pinkOver10, textColor: "#9c0006" }]);
    expect(drawn.get("15.5")).toBe("#9c0006");
  });
});
