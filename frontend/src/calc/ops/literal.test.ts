import { describe, expect, test } from "vitest";
import type { CellValue, FormulaLocale } from "../../model";
import { caseTable } from "../testing/case_tables";
import { readLiteral } from "./literal";

interface Row {
  locale: FormulaLocale;
  text: string;
  value: CellValue;
  format: string;
}

describe("readLiteral", () => {
  test.each(caseTable<Row>("typed_literals.json").map((r) => [r.locale, r.text, r] as const))("%s %j", (locale, text, row) => {
    expect(readLiteral(text, locale)).toEqual({ value: row.value, format: row.format });
  });
});
