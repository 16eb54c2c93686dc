// Pure steps on one tab; the store replaces tabs with what these return, never changing one in place.
import type { DocumentMetadata, OfficeDocument } from "../model";
import { deepCopy } from "../util/clone";
import { workbookCellCount } from "../calc/ops/cell_list";
import { MAX_SNAPSHOTS, MAX_UNDO, type DocumentTab, type VersionSnapshot } from "./types";

/** The stack with the document appended, keeping the newest `MAX_UNDO`. */
export function pushBounded(stack: readonly OfficeDocument[], document: OfficeDocument): OfficeDocument[] {
  return [...stack.slice(Math.max(0, stack.length - (MAX_UNDO - 1))), document];
}

export function withEdit(tab: DocumentTab, document: OfficeDocument, pushUndo: boolean): DocumentTab {
  if (!pushUndo) return { ...tab, document, dirty: true };
  return { ...tab, document, dirty: true, undoStack: pushBounded(tab.undoStack, tab.document), redoStack: [] };
}

/** Whether `document` differs from what the tab's file holds. */
function unsavedAt(tab: DocumentTab, document: OfficeDocument): boolean {
  return tab.savedDocument === undefined || document !== tab.savedDocument;
}

/** The tab with every document whose payload is `answered` carrying `answer` instead. */
export function withAnsweredPayload(tab: DocumentTab, answered: object, answer: OfficeDocument["payload"]): DocumentTab {
  const swap = (d: OfficeDocument): OfficeDocument =>
    d.payload === answered ? ({ kind: d.kind, payload: answer } as OfficeDocument) : d;
  const document = swap(tab.document);
  const undoStack = tab.undoStack.some((d) => d.payload === answered) ? tab.undoStack.map(swap) : tab.undoStack;
  const redoStack = tab.redoStack.some((d) => d.payload === answered) ? tab.redoStack.map(swap) : tab.redoStack;
  const savedDocument = tab.savedDocument === undefined ? undefined : swap(tab.savedDocument);
  if (document === tab.document && undoStack === tab.undoStack && redoStack === tab.redoStack && savedDocument === tab.savedDocument) return tab;
  return { ...tab, document, undoStack, redoStack, savedDocument };
}

/** One step back, or the tab itself when there is nothing to undo. */
export function withUndo(tab: DocumentTab): DocumentTab {
  if (tab.undoStack.length === 0) return tab;
  const previous = tab.undoStack[tab.undoStack.length - 1];
  return {
    ...tab,
    document: previous,
    undoStack: tab.undoStack.slice(0, -1),
    redoStack: pushBounded(tab.redoStack, tab.document),
    dirty: unsavedAt(tab, previous),
  };
}

export function withRedo(tab: DocumentTab): DocumentTab {
  if (tab.redoStack.length === 0) return tab;
  const next = tab.redoStack[tab.redoStack.length - 1];
  return {
    ...tab,
    document: next,
    redoStack: tab.redoStack.slice(0, -1),
    undoStack: pushBounded(tab.undoStack, tab.document),
    dirty: unsavedAt(tab, next),
  };
}

/** A one-line description of a document for the version list. */
export function snapshotSummary(document: OfficeDocument): string {
  switch (document.kind) {
    case "writer":
      return `${document.payload.blocks.length} blocks`;
    case "calc": {
      const cells = workbookCellCount(document.payload);
      return `${document.payload.sheets.length} sheet(s) · ${cells} cells`;
    }
    case "slides":
      return `${document.payload.slides.length} slide(s)`;
    case "pdf":
      return `${document.payload.pageCount} page(s) · ${document.payload.annotations.length} notes`;
  }
}

/** The tab showing `document` as a view of the same content: the sheet shown, say; a saved tab stays saved. */
export function withShownDocument(tab: DocumentTab, document: OfficeDocument): DocumentTab {
  const savedDocument = tab.savedDocument === tab.document ? document : tab.savedDocument;
  return { ...tab, document, savedDocument };
}

export function withSnapshot(tab: DocumentTab, id: string, label: string | undefined, createdAt: string): DocumentTab {
  const existing = tab.snapshots ?? [];
  const trimmed = (label ?? "").trim();
  const snapshot: VersionSnapshot = {
    id,
    label: trimmed !== "" ? trimmed : `#${existing.length + 1}`,
    createdAt,
    summary: snapshotSummary(tab.document),
    document: deepCopy(tab.document),
  };
  return { ...tab, snapshots: [snapshot, ...existing].slice(0, MAX_SNAPSHOTS) };
}

export function withRestoredSnapshot(tab: DocumentTab, id: string): DocumentTab {
  const snapshot = tab.snapshots?.find((s) => s.id === id);
  if (snapshot === undefined) return tab;
  return {
    ...tab,
    document: deepCopy(snapshot.document),
    undoStack: pushBounded(tab.undoStack, deepCopy(tab.document)),
    redoStack: [],
    dirty: true,
  };
}

export function withoutSnapshot(tab: DocumentTab, id: string): DocumentTab {
  if (tab.snapshots === undefined) return tab;
  return { ...tab, snapshots: tab.snapshots.filter((s) => s.id !== id) };
}

export function withMetadata(tab: DocumentTab, partial: Partial<DocumentMetadata>): DocumentTab {
  const metadata = { ...tab.document.payload.metadata, ...partial };
  const document = { kind: tab.document.kind, payload: { ...tab.document.payload, metadata } } as OfficeDocument;
  const title = partial.title?.trim();
  return { ...tab, document, title: title ? title : tab.title, dirty: true };
}

/** The message of a failure: an error object's message, else the value as text. */
export function failureMessage(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
