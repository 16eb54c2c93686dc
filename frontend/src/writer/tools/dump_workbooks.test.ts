/// <reference types="node" />
// Writes the workbooks the text editor makes from tables as envelope JSON into the folder named by
// VELMORA_WORKBOOK_DUMP, for the back end's contract test:
//   VELMORA_WORKBOOK_DUMP=/tmp/table-workbooks npx vitest run src/writer/tools/dump_workbooks.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import type { WriterBlock } from "../../model";
import { br, cell, code, link, p, table, text } from "../convert/convert_fixtures";
import { tableToWorkbook } from "./table_to_workbook";

const folder = process.env.VELMORA_WORKBOOK_DUMP;

const TABLES: Record<string, WriterBlock> = {
  figures: table(
    { isHeader: true, cells: [cell([p(text("Ürün"))]), cell([p(text("Tutar"))]), cell([p(text("Oran"))]), cell([p(text("Fiyat"))])] },
    { isHeader: false, cells: [cell([p(text("Kalem"), br, text("mavi"))]), cell([p(text("1.234,5"))]), cell([p(text("12,5%"))]), cell([p(text("₺1.250"))])] },
    { isHeader: false, cells: [cell([p(link("site", "https://a.tr"))]), cell([p(text("1,234,567"))]), cell([p(text("-$5"))]), cell([p(text("$-5"))])] },
    { isHeader: false, cells: [cell([code("let x = 1;")]), cell([]), cell([p(text("€3"))])] },
  ),
  single: table({ isHeader: false, cells: [cell([p(text("x".repeat(50)))], { colspan: 2 }), cell([p(text("7"))])] }),
  empty: table({ isHeader: false, cells: [cell([])] }, { isHeader: false, cells: [] }),
};

it.skipIf(!folder)("writes the workbooks of sample tables as JSON", () => {
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  let written = 0;
  for (const [name, block] of Object.entries(TABLES)) {
    if (block.type !== "table") continue;
    for (const language of ["tr", "en"] as const) {
      for (const title of ["", "Rapor"]) {
        const payload = tableToWorkbook(block, title, language);
        writeFileSync(join(dir, `${name}-${language}-${title || "untitled"}.json`), JSON.stringify({ kind: "calc", payload }));
        written++;
      }
    }
  }
  expect(written).toBeGreaterThan(0);
});
