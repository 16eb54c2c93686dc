import { describe, expect, test } from "vitest";
import type { CellValue, FormulaLocale } from "../../model";
import { caseTable } from "../testing/case_tables";
import { formatCell } from "./display";
import { generalNumber, narrowGeneral, NumberFormat } from "./number_format";

interface Row {
  value: CellValue;
  code: string | null;
  locale: FormulaLocale;
  text: string;
  color: string;
}

describe("formatCell", () => {
  test.each(caseTable<Row>("number_formats.json").map((r) => [r.code, r.value, r] as const))("%j on %j", (code, value, row) => {
    expect(formatCell(value, code, row.locale)).toEqual({ text: row.text, color: row.color });
  });
});

describe("generalNumber", () => {
  test.each(caseTable<{ value: number; width: number; text: string }>("general_numbers.json").map((r) => [r.value, r.width, r.text] as const))(
    "%s in %s characters shows %j",
    (value, width, text) => {
      expect(generalNumber(value, width)).toBe(text);
    },
  );
});

// Room counted in characters: the grid and the PDF measure their fonts instead.
describe("narrowGeneral", () => {
  test.each(caseTable<{ value: number; code: string | null; width: number; text: string | null }>("general_narrowing.json").map((r) => [r.value, r.code, r.width, r.text] as const))(
    "%s under %j in %s characters shows %j",
    (value, code, width, text) => {
      expect(narrowGeneral(value, code, generalNumber(value), (s) => s.length <= width)).toBe(text);
    },
  );
});

describe("NumberFormat", () => {
  test.each(["0;0;0;0;0", "[Red0.00", "[>abc]0", "[<]0"])("%j is no format", (code) => {
    expect(NumberFormat.parse(code)).toBeNull();
  });

  test("extremes never break the digit writer", () => {
    for (const v of [1e300, -1e300, 5e-324, 1e15, 9007199254740993]) {
      for (const code of ["#,##0.00", "0.00E+00", "# ?/?", "0%", "yyyy-mm-dd"]) {
        expect(NumberFormat.parse(code)!.format(v, "en").text).not.toBe("");
      }
    }
    expect(NumberFormat.parse("#,##0")!.format(1e20, "en").text).toBe("100,000,000,000,000,000,000");
  });
});
