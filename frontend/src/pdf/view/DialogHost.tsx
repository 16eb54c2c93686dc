// The one dialog of the view that is open, given what it needs.
import { useStore } from "zustand";
import type { PdfDocumentState } from "../../model";
import type { PdfHandle } from "../render/use_pdf_document";
import type { PdfController } from "../state/controller";
import { placeSignature } from "../tools/annotate";
import { AutoRedactDialog } from "../tools/AutoRedactDialog";
import { BatesDialog } from "../tools/BatesDialog";
import { ComparePdfDialog } from "../tools/ComparePdfDialog";
import { CropDialog } from "../tools/CropDialog";
import { HeaderFooterDialog } from "../tools/HeaderFooterDialog";
import { PageOrganizer } from "../tools/PageOrganizer";
import { PdfInfoDialog } from "../tools/PdfInfoDialog";
import { sealDocument } from "../tools/seal";
import { SignaturePad } from "../tools/SignaturePad";
import { SignDialog } from "../tools/SignDialog";
import { QuestionDialog } from "./QuestionDialog";

export function DialogHost({ ctl, pdf, handle }: { ctl: PdfController; pdf: PdfDocumentState; handle: PdfHandle }) {
  const view = ctl.view;
  const dialog = useStore(view, (s) => s.dialog);
  const total = useStore(view, (s) => s.total);
  const page = useStore(view, (s) => s.page);
  const rotation = useStore(view, (s) => s.rotation);
  const sealing = useStore(view, (s) => s.sealing);
  const thumbnails = useStore(view, (s) => s.thumbnails);
  const outline = useStore(view, (s) => s.outline);
  const pageTexts = useStore(view, (s) => s.pageTexts);
  const question = useStore(view, (s) => s.question);
  const close = () => view.setState({ dialog: null });
  if (question !== null) return <QuestionDialog question={question} />;
  const tool = { onClose: close, pdf, bytes: handle.bytes, session: ctl.session, total, author: ctl.author(), onAnnotations: (list: PdfDocumentState["annotations"]) => ctl.setAnnotations(list) };
  switch (dialog) {
    case "bates":
      return <BatesDialog {...tool} />;
    case "headerFooter":
      return <HeaderFooterDialog {...tool} />;
    case "autoRedact":
      return <AutoRedactDialog {...tool} />;
    case "sigPad":
      return (
        <SignaturePad
          onClose={close}
          onPlace={(url) => {
            placeSignature(ctl, url);
            close();
          }}
        />
      );
    case "info":
      return <PdfInfoDialog pdf={pdf} total={total} bookmarks={outline.length} onMetadata={(metadata) => ctl.change({ ...ctl.doc(), metadata })} onClose={close} />;
    case "crop":
      return <CropDialog pdf={pdf} rotation={rotation} session={ctl.session} onClose={close} />;
    case "sign":
      return <SignDialog pageIndex={page - 1} busy={sealing} onSeal={(r) => void sealDocument(ctl, r)} onClose={close} />;
    case "compare":
      return <ComparePdfDialog title={pdf.metadata.title} pdfBase64={pdf.pdfBase64} pageTexts={pageTexts} session={ctl.session} onClose={close} />;
    case "organizer":
      return (
        <PageOrganizer
          pdf={pdf}
          total={total}
          thumbnails={thumbnails}
          doc={handle.doc}
          session={ctl.session}
          onClose={close}
          onApply={(next) => {
            ctl.change(next);
            view.setState({ page: 1 });
          }}
        />
      );
    default:
      return null;
  }
}
