// Run texts deflated for a body the host inflates: on a few threads of their own where the worker
// may start them, so that a whole workbook's runs are packed about as fast as the page makes them
// (packed one after another on the round trip's own thread, they fell seconds behind, and the first
// edit after opening waited for them).

/** A text as a zlib stream, and its size before. */
export interface Packed {
  bytes: Uint8Array;
  /** Its inflated size. */
  size: number;
}

export interface PackRequest {
  serial: number;
  text: string;
}

export type PackAnswer =
  | { serial: number; ok: true; bytes: Uint8Array; size: number }
  | { serial: number; ok: false; message: string }
  /** Posted once the thread runs. */
  | { ready: true };

const encoder = new TextEncoder();

/** `text` in the zlib format, on this thread. */
export async function pack(text: string): Promise<Packed> {
  const raw = encoder.encode(text);
  const stream = new CompressionStream("deflate");
  const writer = stream.writable.getWriter();
  void writer.write(raw);
  void writer.close();
  return { bytes: new Uint8Array(await new Response(stream.readable).arrayBuffer()), size: raw.byteLength };
}

interface Waiting {
  text: string;
  ok(packed: Packed): void;
  fail(reason: unknown): void;
}

interface Thread {
  worker: Worker;
  waiting: Map<number, Waiting>;
  ready: boolean;
}

/**
 * Threads that pack; a text goes to one only once it has said it runs (a thread that never starts
 * must not keep a body waiting), and a thread that fails leaves its texts to this one.
 */
export class PackPool {
  private threads: Thread[] | null = null;
  private serial = 0;
  private turn = 0;

  constructor(
    private readonly start: () => Worker[],
  ) {}

  /**
   * Starts the threads ahead of the first text: started by it, they loaded and compiled while the
   * first edit after opening waited for its body.
   */
  startThreads(): void {
    this.started();
  }

  pack(text: string): Promise<Packed> {
    const threads = this.started().filter((t) => t.ready);
    if (threads.length === 0) return pack(text);
    // Whichever has the fewest texts waiting: run texts differ little in size.
    let at = this.turn++ % threads.length;
    for (let i = 0; i < threads.length; i++) if (threads[i].waiting.size < threads[at].waiting.size) at = i;
    const thread = threads[at];
    const serial = ++this.serial;
    return new Promise<Packed>((ok, fail) => {
      thread.waiting.set(serial, { text, ok, fail });
      thread.worker.postMessage({ serial, text } satisfies PackRequest);
    });
  }

  private started() {
    if (this.threads !== null) return this.threads;
    let workers: Worker[] = [];
    try {
      workers = this.start();
    } catch {
      // A worker that may not start threads packs on its own.
    }
    this.threads = workers.map((worker) => {
      const thread: Thread = { worker, waiting: new Map<number, Waiting>(), ready: false };
      worker.onmessage = (event: MessageEvent<PackAnswer>) => {
        const m = event.data;
        if ("ready" in m) {
          thread.ready = true;
          return;
        }
        const waiting = thread.waiting.get(m.serial);
        if (waiting === undefined) return;
        thread.waiting.delete(m.serial);
        if (m.ok) waiting.ok({ bytes: m.bytes, size: m.size });
        else waiting.fail(new Error(m.message));
      };
      worker.onerror = (event) => {
        event.preventDefault?.();
        this.lose(thread);
      };
      return thread;
    });
    return this.threads;
  }

  /** A thread that stopped: what it had waiting is packed here, and it gets no more. */
  private lose(thread: Thread): void {
    this.threads = this.threads!.filter((t) => t !== thread);
    thread.worker.terminate();
    for (const waiting of thread.waiting.values()) pack(waiting.text).then(waiting.ok, waiting.fail);
    thread.waiting.clear();
  }
}
