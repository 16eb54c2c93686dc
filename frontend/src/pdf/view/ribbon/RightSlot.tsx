// Ribbon, right-hand side: conversion to a text document, the page PNG, the review summary,
// saving and the companion application.
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { ClipboardList, ExternalLink, FileText, ImageDown, Save } from "lucide-react";
import { appStore } from "../../../store";
import type { PdfController } from "../../state/controller";
import { downloadPagePng } from "../../tools/page_png";
import { toWriter } from "../../tools/page_texts";
import { openReview } from "../../tools/reports";

export function RightSlot({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  const continuous = useStore(ctl.view, (s) => s.continuous);
  return (
    <>
      <button type="button" className="vm-btn ghost" data-testid="pdf-to-writer-btn" title={t("pdf.convertToWriterHint")} onClick={() => void toWriter(ctl)}>
        <FileText size={14} /> {t("pdf.convertToWriter")}
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-export-png-btn" title={t("pdf.exportPngHint")} disabled={continuous} onClick={() => void downloadPagePng(ctl)}>
        <ImageDown size={14} /> PNG
      </button>
      <button type="button" className="vm-btn ghost" data-testid="pdf-review-report-btn" onClick={() => openReview(ctl)}>
        <ClipboardList size={14} /> {t("pdf.exportReviewReport")}
      </button>
      <button type="button" className="vm-btn primary" data-testid="pdf-save-btn" onClick={() => void appStore.getState().saveActive(false, "pdf")}>
        <Save size={14} /> {t("pdf.savePdf")}
      </button>
      <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-open-paglio-btn" title={t("pdf.openPaglio")} aria-label={t("pdf.openPaglio")} onClick={() => void appStore.getState().openCompanion("Paglio")}>
        <ExternalLink size={14} />
      </button>
    </>
  );
}
