// Work a tab still owes its document (a recalculation in flight): saving waits for it first.
const pending = new Map<string, Promise<unknown>>();

/** Records work of a tab; the entry goes when that work ends and nothing newer came. */
export function trackTabWork(tabId: string, work: Promise<unknown>): void {
  pending.set(tabId, work);
  const clear = () => {
    if (pending.get(tabId) === work) pending.delete(tabId);
  };
  work.then(clear, clear);
}

export function tabWorkPending(tabId: string): boolean {
  return pending.has(tabId);
}

/** Resolves once the tab's recorded work has ended (a failure counts as ended). */
export async function tabWorkSettled(tabId: string): Promise<void> {
  for (;;) {
    const work = pending.get(tabId);
    if (work === undefined) return;
    await work.catch(() => undefined);
    if (pending.get(tabId) === work) return;
  }
}

// Edits an editor still holds outside the document (a cell being typed into), by tab.
const committers = new Map<string, () => void>();

/** An editor's way to put an edit still being typed into the document; the result unregisters it. */
export function registerTabCommit(tabId: string, commit: () => void): () => void {
  committers.set(tabId, commit);
  return () => {
    if (committers.get(tabId) === commit) committers.delete(tabId);
  };
}

/** Puts the tab's edit in progress into its document, before it is saved or asked about. */
export function commitTabEdits(tabId: string): void {
  committers.get(tabId)?.();
}
