// New blank documents and the templates, as the palette offers them.
import type { DocumentKind } from "../model";
import { always, type Action } from "./types";

function create(id: string, key: string, category: string, kind: DocumentKind, template: string): Action {
  return { id, label: { key }, category, command: always((s) => s.createNew(kind, template)) };
}

export const NEW_DOCUMENT_ACTIONS: readonly Action[] = [
  create("new-writer", "home.writerTitle", "New", "writer", "blank"),
  create("new-calc", "home.calcTitle", "New", "calc", "blank"),
  create("new-slides", "home.slidesTitle", "New", "slides", "blank"),
  create("tpl-report", "home.tplReport", "Template", "writer", "report"),
  create("tpl-cv", "home.tplCv", "Template", "writer", "cv"),
  create("tpl-contract", "home.tplContract", "Template", "writer", "contract"),
  create("tpl-meeting", "home.tplMeeting", "Template", "writer", "meeting"),
  create("tpl-budget", "home.tplBudget", "Template", "calc", "budget"),
  create("tpl-kpi", "home.tplKpi", "Template", "calc", "kpi"),
  create("tpl-invoice", "home.tplInvoice", "Template", "calc", "invoice"),
  create("tpl-project", "home.tplProject", "Template", "calc", "project"),
  create("tpl-pitch", "home.tplPitch", "Template", "slides", "pitch"),
  create("tpl-training", "home.tplTraining", "Template", "slides", "training"),
  create("tpl-pdf", "home.tplSamplePdf", "Template", "pdf", "samplePdf"),
];
