// WebKitGTK's streams cannot be read with `for await`, and PDF.js reads a page's text content
// (and its inflated data in the worker) that way: without this every page there has no text.
// Installed only where the engine lacks it, with the standard's meaning (leaving the loop early
// cancels the stream unless preventCancel).

interface IterationOptions {
  preventCancel?: boolean;
}

type Proto = { getReader(): ReadableStreamDefaultReader<unknown> };

function values(this: Proto, options?: IterationOptions): AsyncIterableIterator<unknown> {
  const reader = this.getReader();
  const preventCancel = Boolean(options?.preventCancel);
  let finished = false;
  const finish = () => {
    if (finished) return;
    finished = true;
    reader.releaseLock();
  };
  return {
    async next() {
      if (finished) return { done: true, value: undefined };
      try {
        const step = await reader.read();
        if (step.done) finish();
        return step.done ? { done: true, value: undefined } : { done: false, value: step.value };
      } catch (e) {
        finish();
        throw e;
      }
    },
    async return(value?: unknown) {
      if (!finished) {
        const cancelled = preventCancel ? undefined : reader.cancel(value);
        finish();
        await cancelled;
      }
      return { done: true, value };
    },
    [Symbol.asyncIterator]() {
      return this;
    },
  };
}

/** Makes streams of `proto` (by default the engine's ReadableStream) iterable; true when it had to. */
export function installStreamIteration(proto: object | undefined = globalThis.ReadableStream?.prototype): boolean {
  if (proto === undefined || typeof (proto as Record<symbol, unknown>)[Symbol.asyncIterator] === "function") return false;
  Object.defineProperty(proto, Symbol.asyncIterator, { value: values, writable: true, configurable: true });
  if (!("values" in proto)) Object.defineProperty(proto, "values", { value: values, writable: true, configurable: true });
  return true;
}
