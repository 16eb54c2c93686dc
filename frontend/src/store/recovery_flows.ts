// Recovery snapshots: the timer each edit restarts, restoring and dismissing left-over snapshots.
import { newId } from "../util/ids";
import { blankStacks, findTab, type StoreContext } from "./context";
import { tabWorkPending, tabWorkSettled } from "./pending_work";
import type { AppStore, DocumentTab } from "./types";

export const RECOVERY_DELAY_MS = 2500;

type RecoveryActions = Pick<AppStore, "restoreRecovery" | "dismissRecovery">;

export interface RecoveryTimers {
  /** Starts the tab's timer again; when it fires on a tab still open and dirty, a snapshot is written. */
  restart(tabId: string): void;
}

export function recoveryTimers(ctx: StoreContext): RecoveryTimers {
  const timers = new Map<string, unknown>();
  /** Tabs whose snapshot waits for their round trips or an idle moment: it takes the newest document then. */
  const waiting = new Set<string>();
  const fire = (tabId: string): void => {
    // A recalculation in flight sends the whole document already: the snapshot waits for it (a
    // large workbook would otherwise cross twice at once) and then holds the engine's values.
    if (tabWorkPending(tabId)) {
      void tabWorkSettled(tabId).then(() => fire(tabId));
      return;
    }
    // Not before the page is idle: the value a round trip just brought is drawn first, and typing
    // goes on while the snapshot's argument is put together.
    ctx.deps.whenIdle(() => {
      if (tabWorkPending(tabId)) {
        fire(tabId);
        return;
      }
      waiting.delete(tabId);
      const tab = findTab(ctx, tabId);
      if (tab === undefined || !tab.dirty) return;
      void ctx.deps
        .backend()
        .saveRecovery(tab.id, tab.title, tab.path, tab.format, tab.document)
        .catch(() => undefined); // the next edit tries again
    });
  };
  return {
    restart(tabId) {
      const pending = timers.get(tabId);
      if (pending !== undefined) ctx.deps.clearTimer(pending);
      const due = () => {
        if (waiting.has(tabId)) return;
        waiting.add(tabId);
        fire(tabId);
      };
      timers.set(tabId, ctx.deps.setTimer(due, RECOVERY_DELAY_MS));
    },
  };
}

export function recoveryFlows(ctx: StoreContext): RecoveryActions {
  const { get, set, deps } = ctx;
  const dropEntry = (id: string) => get().recoveryEntries.filter((e) => e.id !== id);

  return {
    async restoreRecovery(id) {
      const backend = deps.backend();
      try {
        const loaded = await backend.loadRecovery(id);
        if (loaded === null) return;
        const { entry, document } = loaded;
        const tab: DocumentTab = {
          id: newId("tab"),
          title: entry.title,
          path: entry.originalPath,
          kind: document.kind,
          format: entry.format,
          document,
          dirty: true,
          savedAt: null,
          ...blankStacks(),
        };
        // The restored tab's own snapshot is on disk before the old one goes, so a crash in
        // between never leaves the document without one.
        await backend.saveRecovery(tab.id, tab.title, tab.path, tab.format, tab.document);
        await backend.clearRecovery(id);
        set({ tabs: [...get().tabs, tab], activeTabId: tab.id, recoveryEntries: dropEntry(id) });
      } catch {
        // The entry stays listed; the user may try again.
      }
    },

    async dismissRecovery(id) {
      try {
        await deps.backend().clearRecovery(id);
        set({ recoveryEntries: dropEntry(id) });
      } catch {
        // The entry stays listed.
      }
    },
  };
}
