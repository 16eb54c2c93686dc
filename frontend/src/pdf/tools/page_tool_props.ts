// What the page-wide tools' dialogs are given.
import type { PdfAnnotation, PdfDocumentState } from "../../model";

export interface PageToolProps {
  onClose: () => void;
  pdf: PdfDocumentState;
  bytes: Uint8Array | null;
  total: number;
  author: string;
  onAnnotations: (list: PdfAnnotation[]) => void;
}
