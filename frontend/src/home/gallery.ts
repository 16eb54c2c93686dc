// The template gallery's entries and its filter by kind and search text.
import type { DocumentKind } from "../model";

export type GalleryFilter = "all" | DocumentKind;

export interface GalleryTemplate {
  id: string;
  kind: DocumentKind;
  badge: string;
  titleKey: string;
  descKey: string;
  /** The template id `createNew` receives. */
  template: string;
}

export const GALLERY: readonly GalleryTemplate[] = [
  { id: "report", kind: "writer", badge: "DOCX / ODT", titleKey: "home.tplReport", descKey: "home.tplReportDesc", template: "report" },
  { id: "budget", kind: "calc", badge: "XLSX / ODS", titleKey: "home.tplBudget", descKey: "home.tplBudgetDesc", template: "budget" },
  { id: "pitch", kind: "slides", badge: "PPTX / ODP", titleKey: "home.tplPitch", descKey: "home.tplPitchDesc", template: "pitch" },
  { id: "pdf", kind: "pdf", badge: "PDF + SHA-256", titleKey: "home.tplSamplePdf", descKey: "home.tplSamplePdfDesc", template: "samplePdf" },
  { id: "cv", kind: "writer", badge: "DOCX / PDF", titleKey: "home.tplCv", descKey: "home.tplCvDesc", template: "cv" },
  { id: "kpi", kind: "calc", badge: "XLSX · IFS + CF", titleKey: "home.tplKpi", descKey: "home.tplKpiDesc", template: "kpi" },
  { id: "contract", kind: "writer", badge: "DOCX · {{...}} + NDA", titleKey: "home.tplContract", descKey: "home.tplContractDesc", template: "contract" },
  { id: "invoice", kind: "calc", badge: "XLSX · KDV + ▾", titleKey: "home.tplInvoice", descKey: "home.tplInvoiceDesc", template: "invoice" },
  { id: "meeting", kind: "writer", badge: "DOCX · ☐ + Tablo", titleKey: "home.tplMeeting", descKey: "home.tplMeetingDesc", template: "meeting" },
  { id: "project", kind: "calc", badge: "XLSX · % + ▾", titleKey: "home.tplProject", descKey: "home.tplProjectDesc", template: "project" },
  { id: "training", kind: "slides", badge: "PPTX · 3 Slayt", titleKey: "home.tplTraining", descKey: "home.tplTrainingDesc", template: "training" },
];

export const KIND_COLOUR: Record<DocumentKind, string> = {
  writer: "var(--vm-writer)",
  calc: "var(--vm-calc)",
  slides: "var(--vm-slides)",
  pdf: "var(--vm-pdf)",
};

/** The shown entries in gallery order; searching follows Turkish case rules on both sides. */
export function filterGallery(
  entries: readonly GalleryTemplate[],
  filter: GalleryFilter,
  search: string,
  t: (key: string) => string,
): GalleryTemplate[] {
  const q = search.trim().toLocaleLowerCase("tr-TR");
  return entries.filter((e) => {
    if (filter !== "all" && filter !== e.kind) return false;
    if (q === "") return true;
    return `${t(e.titleKey)} ${t(e.descKey)} ${e.badge}`.toLocaleLowerCase("tr-TR").includes(q);
  });
}

export const SECTION_HEADING = { margin: "0 0 12px", fontSize: 14, color: "var(--vm-fg-secondary)" } as const;
