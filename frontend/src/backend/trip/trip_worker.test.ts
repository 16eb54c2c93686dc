import { deflateSync, inflateSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { FormulaRecalcResult, Workbook } from "../../model";
import { sheet, workbook } from "../../calc/testing/build";
import { TripClient } from "./trip_client";
import type { Endpoint } from "./trip_protocol";

/**
 * The real worker module run in this thread: its `self` and the page's Worker pass messages to
 * each other as clones, and `fetch` answers with `answer` for the body it was given.
 */
async function connect(endpoint: Endpoint, answer: (body: string) => Response) {
  const bodies: { kind: string; text: string; as: string }[] = [];
  const asked: (string | null)[] = [];
  const page = { onmessage: null as ((e: MessageEvent) => void) | null, onerror: null, postMessage: (m: unknown) => worker.onmessage?.({ data: structuredClone(m) } as MessageEvent) };
  const worker = {
    onmessage: null as ((e: MessageEvent) => void) | null,
    postMessage: (m: unknown) => setTimeout(() => page.onmessage?.({ data: structuredClone(m) } as MessageEvent), 0),
  };
  vi.stubGlobal("self", worker);
  vi.stubGlobal("fetch", async (_url: string, init: RequestInit) => {
    const body = init.body as Blob | ArrayBuffer;
    const headers = new Headers(init.headers);
    asked.push(headers.get("X-Velmora-Answer"));
    const kind = headers.get("X-Velmora-Body") ?? "blob";
    const bytes = Buffer.from(body instanceof Blob ? await body.arrayBuffer() : body);
    const text = kind === "deflate" ? inflated(bytes) : bytes.toString("utf8");
    bodies.push({ kind, text, as: body instanceof Blob ? "Blob" : "ArrayBuffer" });
    return answer(text);
  });
  vi.resetModules();
  await import("./trip_worker");
  const client = new TripClient(endpoint, () => page as unknown as Worker);
  return { client, bodies, asked };
}

/** A body as the hosts read it: the name line, the line of the streams' sizes, then the zlib streams. */
function inflated(body: Buffer): string {
  const name = body.indexOf(10);
  const line = body.indexOf(10, name + 1);
  const sizes = body.subarray(name + 1, line).toString("latin1").split(" ").map(Number);
  let text = body.subarray(0, name + 1).toString("utf8");
  let at = line + 1;
  for (let i = 0; i < sizes.length; i += 2) {
    const { buffer, engine } = inflateSync(body.subarray(at, at + sizes[i]), { info: true }) as unknown as { buffer: Buffer; engine: { bytesWritten: number } };
    expect([engine.bytesWritten, buffer.byteLength]).toEqual([sizes[i], sizes[i + 1]]);
    text += buffer.toString("utf8");
    at += sizes[i];
  }
  expect(at).toBe(body.length);
  return text;
}

// The part kept as it is makes a piece of the argument longer than one stored block (64 KiB).
const book = (): Workbook => ({
  ...workbook(sheet("S", { A1: "ğüş €", A2: "2", A3: "=A2*2" })),
  passthrough: [{ path: "xl/ş.bin", contentBase64: "ğ".repeat(40_000) }],
});

/** The engine's reply to `sent` with A3's value set. */
function reply(sent: string, a3: number): string {
  const { workbook: w } = JSON.parse(sent.slice(sent.indexOf("\n") + 1)) as { workbook: Workbook };
  const cells = w.sheets[0].cells.map((c) => (c.row === 2 ? { ...c, value: { type: "number" as const, v: a3 } } : c));
  const result: FormulaRecalcResult = { workbook: { ...w, sheets: [{ ...w.sheets[0], cells }] }, circularRefs: [], evaluatedCells: 1, elapsedMs: 0 };
  return `1${JSON.stringify(result)}`;
}

/** `reply`'s first list as a host writes it against the argument: A1 and A2 came back as sent. */
function againstBody(reply: string): Response {
  const result = JSON.parse(reply.slice(1)) as FormulaRecalcResult;
  const cells = result.workbook.sheets[0].cells;
  (result.workbook.sheets[0] as { cells: unknown[] }).cells = [2, ...cells.slice(2)];
  return new Response(`1${JSON.stringify(result)}`, { headers: { "X-Velmora-Encoding": "against-body" } });
}

const deflated = (text: string) =>
  new Response(deflateSync(Buffer.from(text, "utf8")), { headers: { "X-Velmora-Encoding": "deflate" } });

describe("the round trip's worker", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ["a Blob body and a plain answer", { url: "http://host/invoke", headers: {} }, "blob", "Blob", (t: string) => new Response(t)],
    ["a Blob body and an answer written against it", { url: "http://host/invoke", headers: {} }, "blob", "Blob", againstBody],
    ["its pieces deflated and reads a deflated answer", { url: "velmora://x/invoke", headers: {}, deflate: true }, "deflate", "ArrayBuffer", deflated],
    ["its pieces deflated over HTTP and reads a plain answer", { url: "http://host/invoke", headers: {}, deflate: true }, "deflate", "Blob", (t: string) => new Response(t)],
    ["its pieces deflated over HTTP and an answer written against it", { url: "http://host/invoke", headers: {}, deflate: true }, "deflate", "Blob", againstBody],
    ["its pieces deflated and an answer written against it", { url: "velmora://x/invoke", headers: {}, deflate: true }, "deflate", "ArrayBuffer", againstBody],
  ])("sends %s: the argument's exact text, and what the answer changed", async (_name, endpoint, kind, as, wrap) => {
    const { client, bodies, asked } = await connect(endpoint, (sent) => wrap(reply(sent, 4)));
    const w = book();
    const changes = await client.recalculate(w);
    const text = `recalculate_workbook_cmd\n${JSON.stringify({ workbook: w })}`;
    expect(bodies).toEqual([{ kind, text, as }]);
    expect(changes.sheets[0]).toMatchObject({ kind: "changed", at: [2], cells: [{ value: { type: "number", v: 4 } }] });
    expect(asked).toEqual([kind === "blob" ? "against-body" : "deflate, against-body"]);
  });

  it.each([
    ["a deflated failure", () => deflated("0Sheet S is missing"), "Sheet S is missing"],
    ["a deflated answer that does not read", () => deflated("1{\"workbook\":"), SyntaxError],
    [
      "an answer marked deflated that is not",
      () => new Response("1{}", { headers: { "X-Velmora-Encoding": "deflate" } }),
      Error,
    ],
  ])("fails the call on %s", async (_name, answer, failure) => {
    const { client } = await connect({ url: "velmora://x/invoke", headers: {}, deflate: true }, answer);
    const call = client.recalculate(book());
    if (typeof failure === "string") await expect(call).rejects.toBe(failure);
    else await expect(call).rejects.toBeInstanceOf(failure);
  });
});
