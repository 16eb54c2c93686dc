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
