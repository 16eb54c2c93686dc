// A POST whose reply is handed over piece by piece: fetched on a helper thread when one can be
// started (the thread that reads the pieces is then never what holds the network back), else here.
// The helper thread never reads the reply, it hands it on as it comes.
import { answerBody, encodingOf } from "./answer_body";
export type ToFetcher =
  | { op: "fetch"; id: number; url: string; headers: Record<string, string>; body: Blob | ArrayBuffer }
  | { op: "cancel"; id: number };

export type FromFetcher =
  | { id: number; op: "head"; ok: boolean; encoding?: string | null }
  | { id: number; op: "piece"; bytes: Uint8Array }
  | { id: number; op: "end" }
  | { id: number; op: "failed"; message: string };

interface Request {
  url: string;
  headers: Record<string, string>;
  body: Blob | ArrayBuffer;
  signal: AbortSignal;
  /** Fetched on this thread, whatever helper there is. */
  here?: boolean;
  /** The reply's "X-Velmora-Encoding", before its pieces. */
  head?(encoding: string | null): void;
  /** Each piece of the reply in order, after the reply's status. */
  piece(bytes: Uint8Array): void;
}

interface Waiting {
  request: Request;
  ok: boolean;
  done(ok: boolean): void;
  fail(reason: unknown): void;
}

let fetcher: Worker | null | undefined;
const waiting = new Map<number, Waiting>();
let nextId = 1;

/** The helper thread, started on first use (or by a caller that wants it ready). */
export function helper(): Worker | null {
  if (fetcher !== undefined) return fetcher;
  try {
    fetcher = typeof Worker === "function" ? new Worker(new URL("./fetch_worker.ts", import.meta.url), { type: "module" }) : null;
  } catch {
    fetcher = null;
  }
  if (fetcher !== null) {
    fetcher.onmessage = (event: MessageEvent<FromFetcher>) => answer(event.data);
    fetcher.onerror = () => {
      // Requests under way fail; later ones are fetched on this thread.
      fetcher = null;
      for (const w of waiting.values()) w.fail(new Error("the round trip's fetch worker stopped"));
      waiting.clear();
    };
  }
  return fetcher;
}

function answer(m: FromFetcher): void {
  const w = waiting.get(m.id);
  if (w === undefined) return;
  if (m.op === "head") {
    w.ok = m.ok;
    w.request.head?.(m.encoding ?? null);
  }
  else if (m.op === "piece") w.request.piece(m.bytes);
  else {
    waiting.delete(m.id);
    if (m.op === "end") w.done(w.ok);
    else w.fail(new TypeError(m.message));
  }
}

/** Sends `request`; resolves with whether the reply's status was a success once its last piece is handed over. */
export async function carry(request: Request): Promise<boolean> {
  const { signal } = request;
  signal.throwIfAborted();
  const worker = request.here ? null : helper();
  if (worker === null) {
    const response = await fetch(request.url, { method: "POST", headers: request.headers, body: request.body, signal });
    request.head?.(encodingOf(response));
    const reader = answerBody(response).getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return response.ok;
      request.piece(value);
    }
  }
  const id = nextId++;
  return new Promise<boolean>((done, fail) => {
    const stop = () => {
      if (!waiting.delete(id)) return;
      worker.postMessage({ op: "cancel", id } satisfies ToFetcher);
      fail(signal.reason);
    };
    waiting.set(id, {
      request,
      ok: false,
      done: (ok) => {
        signal.removeEventListener("abort", stop);
        done(ok);
      },
      fail: (reason) => {
        signal.removeEventListener("abort", stop);
        fail(reason);
      },
    });
    signal.addEventListener("abort", stop, { once: true });
    const body = request.body;
    worker.postMessage({ op: "fetch", id, url: request.url, headers: request.headers, body } satisfies ToFetcher, body instanceof ArrayBuffer ? [body] : []);
  });
}
