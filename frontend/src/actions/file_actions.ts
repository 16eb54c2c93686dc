// Opening, saving, printing and the document's properties.
import { printPage as printWhenReady } from "../frame/print_preparation";
import { always, withDocument, type Action } from "./types";

export function printPage(): void {
  void printWhenReady();
}

export const FILE_ACTIONS: readonly Action[] = [
  { id: "open", label: { key: "app.openFile" }, category: "File", command: always((s) => s.openFromDialog()) },
  { id: "save", label: { key: "app.save" }, category: "File", command: always((s) => s.saveActive(false)) },
  { id: "save-as", label: { key: "app.saveAs" }, category: "File", command: always((s) => s.saveActive(true)) },
  { id: "print", label: { key: "app.print" }, category: "File", command: always(printPage) },
  { id: "doc-props", label: { key: "app.docProps" }, category: "File", command: always((s) => s.setPropertiesOpen(true)) },
];

/** Reached by keys and buttons only, not listed in the palette. */
export const FILE_KEY_ACTIONS: readonly Action[] = [
  { id: "print-document", label: { key: "app.print" }, category: "File", command: withDocument(printPage) },
  {
    id: "close-tab",
    label: { key: "app.close" },
    category: "File",
    command: withDocument((s) => s.requestCloseTab(s.activeTabId)),
  },
];
