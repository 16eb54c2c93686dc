// The sidebar: page-wide tools, starred pages, thumbnails or bookmarks, the seals and the
// annotation list.
import { useCallback } from "react";
import { useStore } from "zustand";
import type { PdfDocumentState } from "../../../model";
import type { PDFDocumentProxy } from "../../render/renderer";
import type { PdfController } from "../../state/controller";
import { AnnotationList } from "./AnnotationList";
import { PagesPanel } from "./PagesPanel";
import { SealPanel } from "./SealPanel";
import { ToolRow } from "./ToolRow";

export function PdfSidebar({ ctl, pdf, doc }: { ctl: PdfController; pdf: PdfDocumentState; doc: PDFDocumentProxy | null }) {
  const page = useStore(ctl.view, (s) => s.page);
  const total = useStore(ctl.view, (s) => s.total);
  const onPage = useCallback((n: number) => ctl.setPage(n), [ctl]);
  return (
    <aside className="vm-pdf-sidebar" data-testid="pdf-sidebar">
      <ToolRow ctl={ctl} pdf={pdf} />
      <PagesPanel ctl={ctl} pdf={pdf} doc={doc} onPage={onPage} />
      <SealPanel records={pdf.signatures} total={total} onPage={onPage} />
      <AnnotationList ctl={ctl} pdf={pdf} page={page} total={total} onPage={onPage} />
    </aside>
  );
}
