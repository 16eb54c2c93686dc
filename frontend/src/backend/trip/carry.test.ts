import { afterEach, describe, expect, test, vi } from "vitest";
import type { FromFetcher, ToFetcher } from "./carry";

/** A stand-in for the fetch worker: the test answers for it. */
class FakeWorker {
  static last: FakeWorker;
  posted: ToFetcher[] = [];
  onmessage: ((event: { data: FromFetcher }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  constructor() {
    FakeWorker.last = this;
  }
  postMessage(m: ToFetcher) {
    this.posted.push(m);
  }
  say(m: FromFetcher) {
    this.onmessage?.({ data: m });
  }
}

async function start(signal = new AbortController().signal) {
  vi.resetModules();
  vi.stubGlobal("Worker", FakeWorker);
  const { carry } = await import("./carry");
  const pieces: string[] = [];
  const done = carry({ url: "u", headers: {}, body: new Blob(["x"]), signal, piece: (b) => pieces.push(new TextDecoder().decode(b)) });
  const worker = FakeWorker.last;
  const id = (worker.posted[0] as { id: number }).id;
  return { done, worker, id, pieces };
}

const bytes = (text: string) => new TextEncoder().encode(text);

afterEach(() => vi.unstubAllGlobals());

describe("a request carried on the helper thread", () => {
  test.each<[string, boolean]>([
    ["a success", true],
    ["a failure status", false],
  ])("%s: the pieces come in order, then the status", async (_name, ok) => {
    const { done, worker, id, pieces } = await start();
    worker.say({ id, op: "head", ok });
    worker.say({ id, op: "piece", bytes: bytes("1{") });
    worker.say({ id: id + 1, op: "piece", bytes: bytes("stray") });
    worker.say({ id, op: "piece", bytes: bytes("}") });
    worker.say({ id, op: "end" });
    await expect(done).resolves.toBe(ok);
    expect(pieces).toEqual(["1{", "}"]);
  });

  test("a failed request fails with its message; a helper that stops fails what is under way", async () => {
    const first = await start();
    first.worker.say({ id: first.id, op: "failed", message: "Failed to fetch" });
    await expect(first.done).rejects.toThrow("Failed to fetch");
    const second = await start();
    second.worker.onerror?.({});
    await expect(second.done).rejects.toThrow("stopped");
  });

  test("calling it off cancels the helper's request and hands over nothing after", async () => {
    const control = new AbortController();
    const { done, worker, id, pieces } = await start(control.signal);
    control.abort(new DOMException("called off", "AbortError"));
    await expect(done).rejects.toThrow("called off");
    expect(worker.posted.at(-1)).toEqual({ op: "cancel", id });
    worker.say({ id, op: "piece", bytes: bytes("late") });
    expect(pieces).toEqual([]);
  });
});
