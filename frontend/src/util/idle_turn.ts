import { nextTurn } from "./next_turn";

/** When the idle period the page is in ends, on performance.now()'s clock. */
let idleEnds = 0;

/** Left of an idle period below which the next slice waits for the next one. */
const ENOUGH_MS = 2;
/**
 * Without idle callbacks (WebKit): the rest between two slices, so that the page's own tasks,
 * input and frames get at least as much of the thread. Frames there come as seldom as 15 a second
 * under load, so waiting for one would leave most of the idle time unused.
 */
const REST_MS = 4;

function inputPending(): boolean {
  if (typeof navigator === "undefined") return false;
  const scheduling = (navigator as { scheduling?: { isInputPending?: () => boolean } }).scheduling;
  return scheduling?.isInputPending?.() === true;
}

/**
 * Waits for a moment when the page has nothing else to do: input, frames and other tasks go first.
 * Within an idle period the wait is one turn of the event loop, so a pending input event still
 * goes first. Resolves false at once when `signal` is aborted, so work called off holds nothing.
 */
export function idleTurn(signal: AbortSignal): Promise<boolean> {
  if (signal.aborted) return Promise.resolve(false);
  if (performance.now() + ENOUGH_MS <= idleEnds && !inputPending()) return nextTurn().then(() => !signal.aborted);
  return new Promise((ok) => {
    let cancel = (): void => undefined;
    const done = (going: boolean) => {
      signal.removeEventListener("abort", stop);
      cancel();
      ok(going && !signal.aborted);
    };
    const stop = () => done(false);
    signal.addEventListener("abort", stop, { once: true });
    if (typeof requestIdleCallback === "function") {
      const handle = requestIdleCallback((deadline) => {
        idleEnds = performance.now() + deadline.timeRemaining();
        done(true);
      });
      cancel = () => cancelIdleCallback(handle);
    } else {
      const timer = setTimeout(() => done(true), REST_MS);
      cancel = () => clearTimeout(timer);
    }
  });
}

/**
 * Runs `run` once the page is idle, or after `waitMs` at the latest. Without idle callbacks
 * (WebKit) it waits for the next frame to be drawn first, so that what a task just brought is
 * shown before work that starts then; a page that draws no frames (hidden) still runs it in time.
 */
export function whenIdle(run: () => void, waitMs: number): void {
  if (typeof requestIdleCallback === "function") {
    requestIdleCallback(() => run(), { timeout: waitMs });
    return;
  }
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    clearTimeout(latest);
    run();
  };
  const latest = setTimeout(once, waitMs);
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => setTimeout(once, 0));
  else setTimeout(once, 0);
}
