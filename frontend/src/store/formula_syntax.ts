// Workbooks are shown and typed in the settings' formula syntax, whatever program made the file:
// formulas are kept in English and files store them so, so nothing saved depends on it.
import type { FormulaLocale, OfficeDocument } from "../model";
import { workbookInSyntax } from "../calc/ops/literal_syntax";
import type { DocumentTab } from "./types";

/**
 * A workbook read from a file, shown in the syntax. Its raw texts are a file's (plain numbers,
 * texts that would read otherwise behind an apostrophe) and read alike in both syntaxes.
 */
export function inFormulaSyntax(document: OfficeDocument, locale: FormulaLocale): OfficeDocument {
  if (document.kind !== "calc" || document.payload.formulaLocale === locale) return document;
  return { ...document, payload: { ...document.payload, formulaLocale: locale } };
}

// A workbook typed in one syntax shown in another: its typed texts are written anew.
function switchedSyntax(document: OfficeDocument, locale: FormulaLocale): OfficeDocument {
  if (document.kind !== "calc" || document.payload.formulaLocale === locale) return document;
  return { ...document, payload: workbookInSyntax(document.payload, locale) };
}

/** The tab's workbook, and those its undo and redo would bring back, in the syntax; unchanged otherwise. */
export function tabInFormulaSyntax(tab: DocumentTab, locale: FormulaLocale): DocumentTab {
  if (tab.kind !== "calc") return tab;
  const document = switchedSyntax(tab.document, locale);
  if (document === tab.document) return tab;
  // One document met twice (the saved one is also on a stack) stays one, so undo still finds it saved.
  const done = new Map<OfficeDocument, OfficeDocument>([[tab.document, document]]);
  const one = (d: OfficeDocument): OfficeDocument => {
    let switched = done.get(d);
    if (switched === undefined) done.set(d, (switched = switchedSyntax(d, locale)));
    return switched;
  };
  const each = (docs: OfficeDocument[]) => docs.map(one);
  const savedDocument = tab.savedDocument === undefined ? undefined : one(tab.savedDocument);
  return { ...tab, document, undoStack: each(tab.undoStack), redoStack: each(tab.redoStack), savedDocument };
}
