import { describe, expect, it } from "vitest";
import { installStreamIteration } from "./stream_iteration";

// A stream class as WebKitGTK has it: readable through its reader only.
class BareStream {
  cancelled: unknown[] = [];
  readonly inner: ReadableStream<number>;
  constructor(chunks: number[], failAfter?: number) {
    let i = 0;
    this.inner = new ReadableStream<number>({
      pull: (c) => {
        if (failAfter !== undefined && i === failAfter) c.error(new Error("broken"));
        else if (i < chunks.length) c.enqueue(chunks[i++]);
        else c.close();
      },
      cancel: (reason) => void this.cancelled.push(reason ?? "cancelled"),
    });
  }
  getReader() {
    return this.inner.getReader();
  }
}
type Iterable = BareStream & AsyncIterable<number> & { values(o?: { preventCancel?: boolean }): AsyncIterable<number> };

installStreamIteration(BareStream.prototype);

describe("stream iteration where the engine lacks it", () => {
  it("leaves an engine that has it alone", () => {
    expect(installStreamIteration()).toBe(false);
  });

  it("reads every chunk and frees the stream afterwards", async () => {
    const s = new BareStream([1, 2, 3]) as Iterable;
    const got: number[] = [];
    for await (const v of s) got.push(v);
    expect(got).toEqual([1, 2, 3]);
    expect(s.inner.locked).toBe(false);
  });

  it.each([
    ["cancels a stream left early", undefined, 1],
    ["keeps it with preventCancel", { preventCancel: true }, 0],
  ])("%s", async (_name, options, cancels) => {
    const s = new BareStream([1, 2, 3]) as Iterable;
    for await (const v of s.values(options)) if (v === 1) break;
    expect(s.cancelled).toHaveLength(cancels);
    expect(s.inner.locked).toBe(false);
  });

  it("passes a failure of the stream on to the loop", async () => {
    const s = new BareStream([1, 2, 3], 1) as Iterable;
    const got: number[] = [];
    await expect(
      (async () => {
        for await (const v of s) got.push(v);
      })(),
    ).rejects.toThrow("broken");
    expect(got).toEqual([1]);
    expect(s.inner.locked).toBe(false);
  });
});
