// Every new document is built here from a kind and a template id; unknown ids give the blank one.
import type { DocumentKind, FormulaLocale, OfficeDocument } from "../model";
import { blankWriterDocument, contractTemplate, cvTemplate, meetingTemplate, reportTemplate } from "./writer_templates";
import { blankWorkbook, budgetTemplate, invoiceTemplate, kpiTemplate, projectTemplate } from "./calc_templates";
import { blankPresentation, pitchTemplate, trainingTemplate } from "./slides_templates";
import { samplePdfDocument } from "./sample_pdf";

export interface TemplateContext {
  /** Interface language of the settings: only blank titles and the sample PDF follow it. */
  language: string;
  formulaLocale: FormulaLocale;
}

export interface TemplateEntry {
  kind: DocumentKind;
  id: string;
  /** Text keys in the group "home". */
  titleKey: string;
  descKey: string;
}

/** The templates the home hub and the command palette offer, in gallery order. */
export const TEMPLATE_CATALOGUE: readonly TemplateEntry[] = [
  { kind: "writer", id: "report", titleKey: "home.tplReport", descKey: "home.tplReportDesc" },
  { kind: "calc", id: "budget", titleKey: "home.tplBudget", descKey: "home.tplBudgetDesc" },
  { kind: "slides", id: "pitch", titleKey: "home.tplPitch", descKey: "home.tplPitchDesc" },
  { kind: "pdf", id: "sample", titleKey: "home.tplSamplePdf", descKey: "home.tplSamplePdfDesc" },
  { kind: "writer", id: "cv", titleKey: "home.tplCv", descKey: "home.tplCvDesc" },
  { kind: "calc", id: "kpi", titleKey: "home.tplKpi", descKey: "home.tplKpiDesc" },
  { kind: "writer", id: "contract", titleKey: "home.tplContract", descKey: "home.tplContractDesc" },
  { kind: "calc", id: "invoice", titleKey: "home.tplInvoice", descKey: "home.tplInvoiceDesc" },
  { kind: "writer", id: "meeting", titleKey: "home.tplMeeting", descKey: "home.tplMeetingDesc" },
  { kind: "calc", id: "project", titleKey: "home.tplProject", descKey: "home.tplProjectDesc" },
  { kind: "slides", id: "training", titleKey: "home.tplTraining", descKey: "home.tplTrainingDesc" },
];

export function blankTitle(kind: DocumentKind, language: string): string {
  const tr = language === "tr";
  switch (kind) {
    case "writer":
      return tr ? "Yeni Belge" : "Untitled Document";
    case "calc":
      return tr ? "Yeni Tablo" : "Untitled Workbook";
    case "slides":
      return tr ? "Yeni Sunum" : "Untitled Presentation";
    case "pdf":
      return tr ? "Örnek Sözleşme.pdf" : "Sample Contract.pdf";
  }
}

/** A new document of the kind; every call builds fresh values that share nothing. */
export function buildTemplateDocument(kind: DocumentKind, templateId: string, ctx: TemplateContext): OfficeDocument {
  switch (kind) {
    case "writer":
      switch (templateId) {
        case "report":
          return { kind: "writer", payload: reportTemplate() };
        case "cv":
          return { kind: "writer", payload: cvTemplate() };
        case "contract":
          return { kind: "writer", payload: contractTemplate() };
        case "meeting":
          return { kind: "writer", payload: meetingTemplate() };
        default:
          return { kind: "writer", payload: blankWriterDocument(blankTitle("writer", ctx.language)) };
      }
    case "calc": {
      const locale = ctx.formulaLocale;
      switch (templateId) {
        case "budget":
          return { kind: "calc", payload: budgetTemplate(locale) };
        case "kpi":
          return { kind: "calc", payload: kpiTemplate(locale) };
        case "invoice":
          return { kind: "calc", payload: invoiceTemplate(locale) };
        case "project":
          return { kind: "calc", payload: projectTemplate(locale) };
        default:
          return { kind: "calc", payload: blankWorkbook(blankTitle("calc", ctx.language), locale) };
      }
    }
    case "slides":
      switch (templateId) {
        case "pitch":
          return { kind: "slides", payload: pitchTemplate() };
        case "training":
          return { kind: "slides", payload: trainingTemplate() };
        default:
          return { kind: "slides", payload: blankPresentation(blankTitle("slides", ctx.language)) };
      }
    case "pdf":
      return { kind: "pdf", payload: samplePdfDocument(blankTitle("pdf", ctx.language)) };
  }
}

