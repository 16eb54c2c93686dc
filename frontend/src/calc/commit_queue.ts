// One recalculation round trip per tab at a time. An edit enters the tab's document at once; the
// queue sends the tab's current workbook, puts the reply in place of the document it answers
// (wherever the tab still holds it) and, when the document changed meanwhile, sends the newest.
// It lives outside the editor, which remounts on every tab switch.
import type { FormulaRecalcResult, Workbook } from "../model";
import { mergeReply } from "./ops/merge_reply";

export interface QueueDeps {
  /** The tab's current workbook; undefined once the tab is closed. */
  current(tabId: string): Workbook | undefined;
  recalculate(workbook: Workbook): Promise<FormulaRecalcResult>;
  /** Puts `answer` wherever the tab holds `answered`. */
  replace(tabId: string, answered: Workbook, answer: Workbook): void;
  /** The round trip failed: the edit stays, the message is shown. */
  failed(message: string): void;
  circular(cells: string[]): void;
  /** Told of the running work so that saving can wait for it. */
  track(tabId: string, work: Promise<void>): void;
  /** Resolves once the edit has been drawn: sending a large workbook then blocks no paint. */
  afterPaint(): Promise<void>;
}

interface TabQueue {
  running: Promise<void> | null;
  again: boolean;
}

const queues = new Map<string, TabQueue>();
/** Workbooks that are a reply (or hold no unanswered edit): never sent again. */
const answered = new WeakSet<Workbook>();

/** Marks a workbook as holding the engine's values (an opened file, a merged reply). */
export function markAnswered(workbook: Workbook): void {
  answered.add(workbook);
}

function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

async function drain(tabId: string, queue: TabQueue, deps: QueueDeps): Promise<void> {
  while (queue.again) {
    await deps.afterPaint();
    queue.again = false;
    const sent = deps.current(tabId);
    if (sent === undefined) break;
    let reply: FormulaRecalcResult;
    try {
      reply = await deps.recalculate(sent);
    } catch (failure) {
      deps.failed(messageOf(failure));
      const now = deps.current(tabId);
      if (now !== undefined && now !== sent && !answered.has(now)) queue.again = true;
      continue;
    }
    const merged = mergeReply(sent, reply.workbook);
    answered.add(merged);
    deps.replace(tabId, sent, merged);
    if (reply.circularRefs.length > 0) deps.circular(reply.circularRefs);
    const now = deps.current(tabId);
    if (now !== undefined && now !== merged && !answered.has(now)) queue.again = true;
  }
}

/**
 * Asks for a round trip of the tab's current workbook; resolves when the tab's queue is empty.
 * While one is in flight the request is remembered and the newest workbook goes next.
 */
export function requestRecalc(tabId: string, deps: QueueDeps): Promise<void> {
  let queue = queues.get(tabId);
  if (queue === undefined) queues.set(tabId, (queue = { running: null, again: false }));
  queue.again = true;
  if (queue.running !== null) return queue.running;
  const q = queue;
  const work = drain(tabId, q, deps).finally(() => {
    q.running = null;
    if (queues.get(tabId) === q && !q.again) queues.delete(tabId);
  });
  q.running = work;
  deps.track(tabId, work);
  return work;
}

/** Whether a round trip of the tab is in flight. */
export function recalcPending(tabId: string): boolean {
  return queues.get(tabId)?.running != null;
}
