/// <reference types="node" />
// Writes the decks that Send to Slides makes as envelope JSON into the folder named by
// VELMORA_CHART_DECK_DUMP, for the back end's contract test:
//   VELMORA_CHART_DECK_DUMP=/tmp/chart-decks npx vitest run src/calc/analysis/dump_chart_decks.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import { sheet, workbook } from "../testing/build";
import { chartPoints, PANEL_KINDS } from "./chart";
import { chartPresentation, slideChartData } from "./chart_slides";

const folder = process.env.VELMORA_CHART_DECK_DUMP;

const SHEETS = {
  sales: sheet("Q1", { A1: "Ürün", B1: "Tutar", A2: "Kalem <mavi> & \"kırmızı\"", B2: "1234.5", A3: "Defter", B3: "0.25", B4: "7" }),
  titled: sheet("", { A2: "one", B2: "1e300" }, { charts: [{ id: "c1", title: "Satışlar", kind: "bar", dataRange: "A1:B2", xPx: 0, yPx: 0, widthPx: 420, heightPx: 220 }] }),
};

it.skipIf(!folder)("writes the decks of sample charts as JSON", () => {
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  for (const [name, s] of Object.entries(SHEETS)) {
    const points = chartPoints(s.cells, 1);
    for (const kind of PANEL_KINDS) {
      for (const title of ["", "Bütçe"]) {
        const w = { ...workbook(s), metadata: { ...workbook(s).metadata, title } };
        const deck = chartPresentation(w, s, slideChartData(kind, s, points, "Live Range Chart"), new Date(Date.UTC(2026, 4, 6, 7, 8, 9)));
        writeFileSync(join(dir, `${name}-${kind}-${title || "untitled"}.json`), JSON.stringify({ kind: "slides", payload: deck }));
      }
    }
  }
});
