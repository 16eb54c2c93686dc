// One recalculation round trip per tab at a time. An edit enters the tab's document at once; the
// queue sends the tab's current workbook, puts the engine's values in place of the document it
// answers (wherever the tab still holds it) and, when the document changed meanwhile, sends the
// newest. A newer edit made while the argument is still being put together takes its place; once
// sent, a round trip runs to its end. Closing the tab calls off whatever is under way.
// It lives outside the editor, which remounts on every tab switch. While a tab is quiet, its
// workbook's first round trip is readied in idle time (a large workbook's argument made ahead).
import type { Workbook } from "../model";
import type { RecalcChanges } from "../backend/recalc_changes";
import { applyChanges } from "./ops/merge_reply";

export interface QueueDeps {
  /** The tab's current workbook; undefined once the tab is closed. */
  current(tabId: string): Workbook | undefined;
  /** `sent()` is called once the argument has gone to the back end. */
  recalculate(workbook: Workbook, signal: AbortSignal, sent: () => void): Promise<RecalcChanges>;
  /** Puts `answer` wherever the tab holds `answered`. */
  replace(tabId: string, answered: Workbook, answer: Workbook): void;
  /** The round trip failed: the edit stays, the message is shown. */
  failed(message: string): void;
  circular(cells: string[]): void;
  /**
   * Lets what the edit changed be drawn (the page may hold it back a moment, to draw it with the
   * values): once the first answer is in place, the trip failed, or it could not start at once.
   */
  show?(): void;
  /** Told of the running work so that saving can wait for it. */
  track(tabId: string, work: Promise<void>): void;
  /** Resolves once the edit has been drawn: sending a large workbook then blocks no paint. */
  afterPaint(): Promise<void>;
  /** Whether the round trip of `workbook` may start before the edit is drawn (see Backend.recalcStartsAtOnce). */
  startsAtOnce?(workbook: Workbook): boolean;
  /** Calls `closed` once the tab is gone; answers a function that stops watching. */
  watchClosed(tabId: string, closed: () => void): () => void;
  /** Readies the round trip of `workbook` in idle time until done or called off by `signal`. */
  prepare?(workbook: Workbook, signal: AbortSignal): Promise<unknown>;
}

interface TabQueue {
  running: Promise<void> | null;
  again: boolean;
  /** The round trip under way: its argument still being made until `sent`. */
  attempt: { control: AbortController; sent: boolean } | null;
  closed: boolean;
}

const queues = new Map<string, TabQueue>();
/** The readying of each tab's workbook under way or waiting for its quiet time. */
const preparing = new Map<string, AbortController>();

/**
 * How long a workbook stands drawn and unchanged before its round trip is readied: a file opened
 * and closed again at once costs nothing. Not longer: a million cells' argument takes seconds of
 * idle slices to make and the host as long again to read, and a first edit made before both are
 * done waits for what is left.
 */
export const PREPARE_AFTER_MS = 200;
/** Workbooks that are a reply (or hold no unanswered edit): never sent again. */
const answered = new WeakSet<Workbook>();

/** Marks a workbook as holding the engine's values (an opened file, a merged reply). */
export function markAnswered(workbook: Workbook): void {
  answered.add(workbook);
}

/** Whether `workbook` holds the engine's values: an answer put in place or a workbook as opened. */
export function isAnswered(workbook: Workbook): boolean {
  return answered.has(workbook);
}

function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

async function drain(tabId: string, queue: TabQueue, deps: QueueDeps): Promise<void> {
  // Whether the next trip may go at once: the edit's first, or one that replaced a trip called off
  // before it was sent.
  let atOnce = true;
  while (queue.again && !queue.closed) {
    // A trip that holds no frame back starts right in the edit's call, before the edit renders,
    // not after its frame (which the desktop's webview may hold back for a tenth of a second): the
    // back end works meanwhile, and the typed text and the value show in whichever frame comes
    // first. Merged values are drawn before a newer edit goes.
    const edited = deps.current(tabId);
    if (!(atOnce && edited !== undefined && deps.startsAtOnce?.(edited))) {
      deps.show?.();
      await deps.afterPaint();
    }
    atOnce = false;
    queue.again = false;
    const sent = deps.current(tabId);
    if (sent === undefined || queue.closed) break;
    const attempt = { control: new AbortController(), sent: false };
    queue.attempt = attempt;
    const { signal } = attempt.control;
    let changes: RecalcChanges;
    try {
      changes = await deps.recalculate(sent, signal, () => {
        attempt.sent = true;
      });
    } catch (failure) {
      // Called off: by a newer edit (which set `again`) or by closing the tab.
      if (signal.aborted) {
        atOnce = !attempt.sent;
        continue;
      }
      deps.failed(messageOf(failure));
      deps.show?.();
      const now = deps.current(tabId);
      if (now !== undefined && now !== sent && !answered.has(now)) queue.again = true;
      continue;
    } finally {
      queue.attempt = null;
    }
    const merged = applyChanges(sent, changes);
    answered.add(merged);
    deps.replace(tabId, sent, merged);
    deps.show?.();
    if (changes.circularRefs.length > 0) deps.circular(changes.circularRefs);
    const now = deps.current(tabId);
    if (now !== undefined && now !== merged && !answered.has(now)) queue.again = true;
  }
}

/**
 * Asks for a round trip of the tab's current workbook; resolves when the tab's queue is empty.
 * While one is in flight the request is remembered and the newest workbook goes next.
 */
export function requestRecalc(tabId: string, deps: QueueDeps): Promise<void> {
  preparing.get(tabId)?.abort();
  let queue = queues.get(tabId);
  if (queue === undefined) queues.set(tabId, (queue = { running: null, again: false, attempt: null, closed: false }));
  queue.again = true;
  if (queue.running !== null) {
    deps.show?.();
    // Not sent yet: the argument being made is already out of date.
    if (queue.attempt !== null && !queue.attempt.sent) queue.attempt.control.abort();
    return queue.running;
  }
  const q = queue;
  const unwatch = deps.watchClosed(tabId, () => {
    q.closed = true;
    q.attempt?.control.abort();
  });
  const work = drain(tabId, q, deps).finally(() => {
    deps.show?.();
    unwatch();
    q.running = null;
    if (queues.get(tabId) === q && (!q.again || q.closed)) queues.delete(tabId);
  });
  q.running = work;
  deps.track(tabId, work);
  return work;
}

/** Whether a round trip of the tab is in flight. */
export function recalcPending(tabId: string): boolean {
  return queues.get(tabId)?.running != null;
}

/**
 * Readies the round trip of the tab's workbook once it has been drawn and left unchanged for
 * `quietMs`, in idle slices. An edit of the tab, closing it, a later call or the function it
 * answers calls it off.
 */
export function prepareRecalc(tabId: string, deps: QueueDeps, quietMs = PREPARE_AFTER_MS): () => void {
  preparing.get(tabId)?.abort();
  const prepare = deps.prepare;
  if (prepare === undefined) return () => undefined;
  const control = new AbortController();
  const { signal } = control;
  preparing.set(tabId, control);
  const unwatch = deps.watchClosed(tabId, () => control.abort());
  const run = async () => {
    await deps.afterPaint();
    await new Promise<void>((ok) => {
      const timer = setTimeout(ok, quietMs);
      signal.addEventListener("abort", () => (clearTimeout(timer), ok()), { once: true });
    });
    const workbook = deps.current(tabId);
    if (signal.aborted || workbook === undefined || recalcPending(tabId)) return;
    await prepare(workbook, signal);
  };
  void run()
    .catch(() => undefined)
    .finally(() => {
      unwatch();
      if (preparing.get(tabId) === control) preparing.delete(tabId);
    });
  return () => control.abort();
}
