import { describe, expect, test } from "vitest";
import { acceptSuggestion, formulaSuggestions } from "./suggestions";

const names = (text: string, locale: "en" | "tr") => formulaSuggestions(text, locale).map((s) => s.name);

describe("formulaSuggestions", () => {
  test.each<[string, "en" | "tr", string[]]>([
    ["=", "en", []],
    ["=A1+B1", "en", []],
    ["=SUM(", "en", []],
    ["sum", "en", []],
    ["=sum", "en", ["SUM", "SUMIF", "SUMIFS"]],
    ["=i", "en", ["IF", "IFERROR", "INDEX", "INDIRECT"]],
    ["=m", "en", ["MATCH", "MIN", "MAX"]],
    ["=c", "en", ["COUNTIF", "CONCAT", "COLUMN", "CUMIPMT", "CUMPRINC"]],
    ["  =1+ro ", "en", ["ROUND", "ROW"]],
    ["=su", "tr", ["TOPLA", "ETOPLA", "ÇOKETOPLA"]],
    ["=top", "tr", ["TOPLA", "TOPÖDENENFAİZ", "TOPANAPARA"]],
    ["=i", "tr", ["İNDİS"]],
    ["=ind", "tr", ["İNDİS"]],
    ["=if", "tr", []],
    ["=IF", "tr", ["EĞER", "EĞERHATA"]],
    ["=C", "tr", ["EĞERSAY", "BİRLEŞTİR", "SÜTUN", "TOPÖDENENFAİZ", "TOPANAPARA"]],
    ["=A", "en", ["AVERAGE", "ADDRESS"]],
  ])("%j (%s)", (text, locale, out) => {
    expect(names(text, locale)).toEqual(out);
  });

  test("at most six, with signature and description in the formula language", () => {
    expect(formulaSuggestions("=e", "tr").length).toBeLessThanOrEqual(6);
    expect(formulaSuggestions("=vl", "tr")[0]).toEqual({ name: "DÜŞEYARA", signature: "DÜŞEYARA(anahtar; tablo; sütun; YANLIŞ)", desc: "Dikey tabloda arama" });
  });

  test.each([
    ["=1+to", "TOPLA", "=1+TOPLA("],
    ["=su", "SUM", "=SUM("],
  ])("accepting on %j", (text, name, out) => {
    expect(acceptSuggestion(text, name)).toBe(out);
  });
});
