/// <reference types="node" />
// Writes every template and blank document as envelope JSON into the folder named by
// VELMORA_TEMPLATE_DUMP, for the back end's contract test:
//   VELMORA_TEMPLATE_DUMP=/tmp/templates npx vitest run src/templates/dump_templates.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import type { DocumentKind, FormulaLocale } from "../model";
import { buildTemplateDocument, TEMPLATE_CATALOGUE } from "./catalogue";

const folder = process.env.VELMORA_TEMPLATE_DUMP;

it.skipIf(!folder)("writes every template document as JSON", () => {
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  const entries: { kind: DocumentKind; template: string; language: string; formulaLocale: FormulaLocale; file: string }[] = [];
  const ids: [DocumentKind, string][] = [
    ...TEMPLATE_CATALOGUE.map((t): [DocumentKind, string] => [t.kind, t.id]),
    ["writer", "blank"],
    ["calc", "blank"],
    ["slides", "blank"],
  ];
  for (const [kind, template] of ids) {
    for (const language of ["tr", "en"]) {
      for (const formulaLocale of ["tr", "en"] as FormulaLocale[]) {
        const file = `${kind}-${template}-${language}-${formulaLocale}.json`;
        const document = buildTemplateDocument(kind, template, { language, formulaLocale });
        writeFileSync(join(dir, file), JSON.stringify(document));
        entries.push({ kind, template, language, formulaLocale, file });
      }
    }
  }
  writeFileSync(join(dir, "catalogue.json"), JSON.stringify(entries, null, 2));
  expect(entries.length).toBeGreaterThan(0);
});

it.skipIf(!folder)("writes the text document made from a PDF's page texts as JSON", async () => {
  const { convertToWriter } = await import("../pdf/text_reports");
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  const texts = ["Birinci sayfa. İkinci cümle.\n\nYeni paragraf", "", "Last page!  Another"];
  for (const turkish of [true, false]) {
    const payload = convertToWriter("Rapor.pdf", texts, turkish, new Date("2026-03-01T10:00:00Z"));
    writeFileSync(join(dir, `writer-from-pdf-${turkish ? "tr" : "en"}.json`), JSON.stringify({ kind: "writer", payload }));
  }
});
