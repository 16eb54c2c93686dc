// What the page-wide tools' dialogs are given.
import type { PdfAnnotation, PdfDocumentState } from "../../model";
import type { PdfSession } from "../render/session";

export interface PageToolProps {
  onClose: () => void;
  pdf: PdfDocumentState;
  bytes: Uint8Array | null;
  session: PdfSession;
  total: number;
  author: string;
  onAnnotations: (list: PdfAnnotation[]) => void;
}
