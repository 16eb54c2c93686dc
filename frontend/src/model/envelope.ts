// The envelope of a document of any kind: the payloads depend on the common records only, the
// envelope on all of them.
import type { Workbook } from "./calc";
import type { DocumentKind } from "./common";
import type { PdfDocumentState } from "./pdf";
import type { Presentation } from "./slides";
import type { WriterDocument } from "./writer";

export type OfficeDocument =
  | { kind: "writer"; payload: WriterDocument }
  | { kind: "calc"; payload: Workbook }
  | { kind: "slides"; payload: Presentation }
  | { kind: "pdf"; payload: PdfDocumentState };

export type PayloadOf<K extends DocumentKind> = Extract<OfficeDocument, { kind: K }>["payload"];
