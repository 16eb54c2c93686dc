// A printed PDF is every page of the file with the marks added to it, each on a sheet of its own,
// as the desktop programs print one; printing the window alone gave the page in view inside the
// viewer's frame. The desktop app hands the file itself, its marks as annotations, to the printer:
// each page at its own size and turn, its text as text. The page prints pictures of the pages
// where it cannot: in the browser, with redaction boxes not yet burnt, for an encrypted file that
// needs a password or carries marks (which other programs may not see) and for a printer that
// takes no PDF.
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { getBackend } from "../../backend/get_backend";
import { prepareEachPrint, printEachOwnWay } from "../../frame/print_preparation";
import { isRedaction } from "../../model";
import { invokeShell } from "../../shell/core";
import type { RebuiltPage } from "../ops/rebuild_logic";
import type { PdfController } from "../state/controller";
import { printedPages } from "../tools/page_rebuilds";

export function PrintPages({ ctl }: { ctl: PdfController }) {
  const [pages, setPages] = useState<readonly RebuiltPage[] | null>(null);
  useEffect(
    () =>
      prepareEachPrint(async () => {
        const drawn = await printedPages(ctl.doc(), ctl.session);
        // The pictures must be in the page before the print lays it out.
        flushSync(() => setPages(drawn));
        await Promise.all(Array.from(document.querySelectorAll<HTMLImageElement>(".vm-pdf-print img"), (img) => img.decode().catch(() => undefined)));
      }),
    [ctl],
  );
  useEffect(
    () =>
      printEachOwnWay(async () => {
        const backend = getBackend();
        const state = ctl.doc();
        const doc = ctl.handle().doc;
        if (!backend.isNative || doc === null || state.annotations.some(isRedaction)) return false;
        // An encrypted file goes as it is when it opens without a password and carries no marks:
        // the printer opens it as the viewer did. One that needs a password would reach the
        // printer locked, and marks may not be written into an encrypted file.
        const { info } = await doc.getMetadata();
        const encrypted = ((info ?? {}) as { EncryptFilterName?: string | null }).EncryptFilterName != null;
        if (encrypted && (ctl.session.passwordGiven() || state.annotations.length > 0)) return false;
        const pdfBase64 = await backend.exportPdfBytes({ kind: "pdf", payload: state });
        return (await invokeShell<string>("print.pdf", { pdfBase64, title: document.title })) !== "not-pdf";
      }),
    [ctl],
  );
  useEffect(() => {
    const after = () => setPages(null);
    window.addEventListener("afterprint", after);
    return () => window.removeEventListener("afterprint", after);
  }, []);
  if (pages === null) return null;
  return (
    <div className="vm-print-only vm-pdf-print" data-testid="pdf-print">
      {pages.map((page, i) => (
        <div key={i} className="vm-pdf-print-page">
          <img src={page.dataUrl ?? undefined} alt="" style={{ aspectRatio: `${page.widthPt} / ${page.heightPt}` }} data-width-pt={page.widthPt} data-height-pt={page.heightPt} />
        </div>
      ))}
    </div>
  );
}
