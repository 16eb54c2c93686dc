// The two text tables, built from the groups so that both languages always carry the same keys.
import type { TextGroup, TextTable } from "./types";
import { app } from "./groups/app";
import { home } from "./groups/home";
import { writer } from "./groups/writer";
import { writerReview } from "./groups/writer_review";
import { calc } from "./groups/calc";
import { slides } from "./groups/slides";
import { pdf } from "./groups/pdf";
import { history } from "./groups/history";
import { bridges } from "./groups/bridges";
import { settings } from "./groups/settings";
import { ribbon } from "./groups/ribbon";

export const TEXT_GROUPS: Readonly<Record<string, TextGroup>> = {
  app,
  home,
  writer: { ...writer, ...writerReview },
  calc,
  slides,
  pdf,
  history,
  bridges,
  settings,
  ribbon,
};

function buildTable(column: 0 | 1): TextTable {
  const table: TextTable = {};
  for (const [group, texts] of Object.entries(TEXT_GROUPS)) {
    const out: Record<string, string> = {};
    for (const [name, pair] of Object.entries(texts)) out[name] = pair[column];
    table[group] = out;
  }
  return table;
}

export const EN_TABLE: TextTable = buildTable(0);
export const TR_TABLE: TextTable = buildTable(1);
