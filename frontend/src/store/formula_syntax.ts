// Workbooks are shown and typed in the settings' formula syntax, whatever program made the file:
// formulas are kept in English and files store them so, so nothing saved depends on it.
import type { FormulaLocale, OfficeDocument } from "../model";
import { workbookInSyntax } from "../calc/ops/literal_syntax";
import type { DocumentTab } from "./types";

export function inFormulaSyntax(document: OfficeDocument, locale: FormulaLocale): OfficeDocument {
  if (document.kind !== "calc" || document.payload.formulaLocale === locale) return document;
  return { ...document, payload: workbookInSyntax(document.payload, locale) };
}

/** The tab's workbook, and those its undo and redo would bring back, in the syntax; unchanged otherwise. */
export function tabInFormulaSyntax(tab: DocumentTab, locale: FormulaLocale): DocumentTab {
  if (tab.kind !== "calc") return tab;
  const document = inFormulaSyntax(tab.document, locale);
  if (document === tab.document) return tab;
  const each = (docs: OfficeDocument[]) => docs.map((d) => inFormulaSyntax(d, locale));
  return { ...tab, document, undoStack: each(tab.undoStack), redoStack: each(tab.redoStack) };
}
