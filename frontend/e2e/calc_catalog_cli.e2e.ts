// The function catalogue through the real back end: every example, in both forms, recalculates
// without a parse error and, for functions the engine serves, without #NAME?; and the back end's
// translation turns each English form into its Turkish form (text literals aside).
import { execFileSync } from "node:child_process";
import { mkdtempSync, openSync, closeSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, describe, expect, test } from "vitest";
import { functionCatalog, type FunctionExample } from "../src/calc/analysis/catalog";
import { missingPieces, describeNeeding } from "./requires";

const CLI = process.env.VELMORA_CLI ?? resolve(import.meta.dirname, "..", "..", "build", "tools", "velmora-cli", "velmora-cli");
const missing = missingPieces([CLI]);

/** Functions of the catalogue the engine does not serve yet: their examples still give #NAME?. */
const NOT_SERVED = new Set<string>([]);

/** The back end leaves a function passed by name (GROUPBY's and PIVOTBY's SUM) in English. */
const UNTRANSLATED_BY_NAME = new Set(["GROUPBY", "PIVOTBY"]);

const home = mkdtempSync(join(tmpdir(), "velmora-catalog-"));
afterAll(() => rmSync(home, { recursive: true, force: true }));

function invoke(name: string, args: unknown): unknown {
  const file = join(home, "args.json");
  writeFileSync(file, JSON.stringify(args));
  const input = openSync(file, "r");
  try {
    const out = execFileSync(CLI, ["invoke", name], {
      stdio: [input, "pipe", "pipe"],
      env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data") },
      maxBuffer: 256 * 1024 * 1024,
    });
    return JSON.parse(out.toString("utf8"));
  } finally {
    closeSync(input);
  }
}

const examples: FunctionExample[] = functionCatalog.flatMap((c) => c.items);
const nameOf = (e: FunctionExample) => /^=([A-Z0-9.]+)\(/.exec(e.en)?.[1] ?? e.en;

/** One sheet per example: numbers in A1:F10 for the example to work on, the example in H1. */
function workbook(locale: "en" | "tr") {
  const data: { row: number; col: number; raw: string }[] = [];
  for (let r = 0; r < 10; r++) for (let c = 0; c < 6; c++) data.push({ row: r, col: c, raw: String((r + 1) * (c + 2)) });
  return {
    activeSheet: 0,
    formulaLocale: locale,
    sheets: examples.map((e, i) => {
      const text = locale === "tr" ? e.tr : e.en;
      return { id: `s${i}`, name: `S${i}`, cells: [...data, { row: 0, col: 7, raw: text, formula: text }] };
    }),
  };
}

describeNeeding(missing)("catalogue examples on the real back end", () => {
  test.each(["en", "tr"] as const)("every %s form recalculates", (locale) => {
    const reply = invoke("recalculate_workbook_cmd", { workbook: workbook(locale) }) as {
      workbook: { sheets: { cells: { row: number; col: number; value: { type: string; code?: string } }[] }[] };
    };
    const failures: string[] = [];
    reply.workbook.sheets.forEach((s, i) => {
      const cell = s.cells.find((c) => c.row === 0 && c.col === 7);
      const code = cell?.value.type === "error" ? cell.value.code : null;
      const e = examples[i];
      if (code === "parse" || (code === "name" && !NOT_SERVED.has(nameOf(e)))) failures.push(`${locale === "tr" ? e.tr : e.en} → ${code}`);
    });
    expect(failures).toEqual([]);
  });

  test("the back end translates each English form into its Turkish form, literals aside", () => {
    const strip = (s: string) => s.replace(/"(?:[^"]|"")*"/g, '""');
    const failures: string[] = [];
    for (const e of examples) {
      if (UNTRANSLATED_BY_NAME.has(nameOf(e))) continue;
      const tr = invoke("localize_formula_cmd", { formula: e.en, target: "tr" }) as string;
      if (strip(tr) !== strip(e.tr)) failures.push(`${e.en} → ${tr} (catalogue ${e.tr})`);
    }
    expect(failures).toEqual([]);
  });
});
