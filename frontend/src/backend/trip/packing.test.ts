import { inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { pack, PackPool, type PackAnswer, type PackRequest } from "./packing";

/** A packing thread in this one: answers each text packed, or stops with an error at its `stopAt`-th. */
function thread(seen: string[], stopAt = Infinity, starts = true) {
  const worker = {
    onmessage: null as ((e: MessageEvent<PackAnswer>) => void) | null,
    onerror: null as ((e: ErrorEvent) => void) | null,
    terminated: false,
    terminate() {
      this.terminated = true;
    },
    postMessage({ serial, text }: PackRequest) {
      seen.push(text);
      if (seen.length === stopAt) {
        setTimeout(() => worker.onerror?.({ preventDefault() {} } as ErrorEvent), 0);
        return;
      }
      void pack(text).then(({ bytes, size }) => setTimeout(() => worker.onmessage?.({ data: { serial, ok: true, bytes, size } } as MessageEvent<PackAnswer>), 0));
    },
  };
  if (starts) setTimeout(() => worker.onmessage?.({ data: { ready: true } } as MessageEvent<PackAnswer>), 0);
  return worker;
}

const texts = Array.from({ length: 6 }, (_, i) => `{"row":${i},"value":"ğ€${"x".repeat(i * 1000)}"}`);

describe("packing a run's text", () => {
  it.each<[string, (seen: string[][]) => () => Worker[], number[]]>([
    ["spread over the threads", (seen) => () => [thread(seen[0]), thread(seen[1])] as unknown as Worker[], [3, 3]],
    ["a thread stops: what it had is packed here, and it gets no more", (seen) => () => [thread(seen[0], 1), thread(seen[1])] as unknown as Worker[], [1, 5]],
    ["a thread that never says it runs gets nothing", (seen) => () => [thread(seen[0], Infinity, false), thread(seen[1])] as unknown as Worker[], [0, 6]],
    ["no thread may start: packed here", () => () => { throw new Error("no workers here"); }, [0, 0]],
  ])("%s", async (_name, start, counts) => {
    const seen: string[][] = [[], []];
    const pool = new PackPool(start(seen));
    // Before any thread runs, texts are packed here.
    const here = await pool.pack(texts[0]);
    expect(inflateSync(here.bytes).toString("utf8")).toBe(texts[0]);
    await new Promise((ok) => setTimeout(ok, 5));
    const first = await Promise.all(texts.slice(0, 2).map((t) => pool.pack(t)));
    // Asked after a thread may have stopped.
    await new Promise((ok) => setTimeout(ok, 5));
    const packed = [...first, ...(await Promise.all(texts.slice(2).map((t) => pool.pack(t))))];
    expect(packed.map((p) => inflateSync(p.bytes).toString("utf8"))).toEqual(texts);
    expect(packed.map((p) => p.size)).toEqual(texts.map((t) => Buffer.byteLength(t)));
    expect(seen.map((s) => s.length)).toEqual(counts);
  });
});
