export { blankTitle, buildTemplateDocument, TEMPLATE_CATALOGUE, type TemplateContext, type TemplateEntry } from "./catalogue";
export { blankWriterDocument, contractTemplate, cvTemplate, meetingTemplate, reportTemplate } from "./writer_templates";
export { blankWorkbook, budgetTemplate, invoiceTemplate, kpiTemplate, projectTemplate } from "./calc_templates";
export { blankPresentation, pitchTemplate, trainingTemplate, DEFAULT_SUBTITLE } from "./slides_templates";
export { samplePdfDocument } from "./sample_pdf";
