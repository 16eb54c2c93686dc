// The review summary as a new text document and the audit certificate as a PDF.
import { getBackend } from "../../backend/get_backend";
import { appStore, failureMessage } from "../../store";
import { downloadBlob } from "../../util/download";
import { auditCertificate, certificateFileName, reviewSummary } from "../ops/review_reports";
import { decodeBase64 } from "../render/renderer";
import type { PdfController } from "../state/controller";
import { text } from "../state/texts";

export function openReview(ctl: PdfController): void {
  const doc = reviewSummary(ctl.doc(), new Date());
  appStore.getState().openDocumentTab(doc.metadata.title, { kind: "writer", payload: doc });
  ctl.toast("success", "pdf.reviewReportCreated");
}

export async function exportCertificate(ctl: PdfController): Promise<void> {
  const document = { kind: "writer" as const, payload: auditCertificate(ctl.doc(), new Date()) };
  const name = certificateFileName(ctl.doc().metadata.title);
  const backend = getBackend();
  try {
    if (backend.isNative) {
      const path = await backend.saveFileDialog(name, [{ name: "PDF", extensions: ["pdf"] }], text("pdf.exportCertificate"));
      if (path === null) return;
      await backend.saveDocument(path, "pdf", document);
      ctl.notify("success", `${text("pdf.exportCertificate")}: ${path}`);
    } else {
      const bytes = decodeBase64(await backend.exportPdfBytes(document));
      downloadBlob(name, new Blob([bytes.slice().buffer], { type: "application/pdf" }));
      ctl.notify("success", `${text("pdf.exportCertificate")}: ${name}`);
    }
  } catch (failure) {
    ctl.notify("error", failureMessage(failure));
  }
}
