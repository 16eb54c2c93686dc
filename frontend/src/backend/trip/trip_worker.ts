// The round trip away from the page's thread: joins the argument text from the runs it keeps, hands
// it to the back end, reads the reply and, for a recalculation, answers only what changed. Each
// run is read into flat arrays when its text arrives; a recalculation's reply is asked for written
// against the argument, so only what changed crosses back and is read.
// Over HTTP the reply is fetched on a helper thread, which hands its pieces over as they come.
// For an endpoint that does not take it deflated, each run is kept as a Blob: a body put together
// from Blobs goes out several times faster than the same text as one string (which the browser
// encodes and copies to the network in small pieces), and the encoding of a run is paid when it
// arrives, not when the edit waits.
import { ArgumentBlobs } from "./argument_blobs";
import { answerBody } from "./answer_body";
import { carry, helper } from "./carry";
import { AGAINST_BODY, recalcChanges, replyText } from "./recalc_reply";
import { readRun, type SentRun } from "./sent_runs";
import type { FromWorker, ToWorker } from "./trip_protocol";
import type { RecalcChanges } from "../recalc_changes";

// For an endpoint that takes its argument deflated (the desktop's page scheme: WebKit does not
// deliver a Blob body from a worker there, and copies a body of 100 MB for seconds; the test host,
// where 7 MB cross the loopback sooner than 100 MB), each run is deflated once when it arrives and
// the body is those streams behind a line of their sizes.
let deflating = false;
const encoder = new TextEncoder();

interface Packed {
  bytes: Uint8Array;
  /** Its inflated size. */
  size: number;
}

const texts = new Map<number, Blob | Promise<Packed>>();
const runs = new Map<number, SentRun>();
const trips = new Map<number, AbortController>();
const blobs = new ArgumentBlobs((id) => texts.get(id) as Blob | undefined);

/** An address of the page's own scheme, which WebKit's workers may not reach from a nested worker. */
const local = (url: string) => !/^https?:/.test(url);

const post = (message: FromWorker) => (self as unknown as Worker).postMessage(message);

const messageOf = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

function fail(trip: number, message: string, as: "text" | "SyntaxError" | "Error"): void {
  post({ trip, ok: false, message, as });
}

async function send(m: Extract<ToWorker, { op: "send" }>): Promise<void> {
  const control = new AbortController();
  trips.set(m.trip, control);
  try {
    // The runs as they stand now: a later drop must not take them from this trip.
    const sent = m.sheets?.map((ids) => ids.map((id) => runs.get(id)!)) ?? null;
    const head = `${m.command}\n`;
    const headers: Record<string, string> = { ...m.endpoint.headers, "Content-Type": "text/plain;charset=utf-8" };
    const here = local(m.endpoint.url);
    let body: Blob | ArrayBuffer;
    if (deflating) {
      const packed = await joined(head, m.pieces);
      if (control.signal.aborted) return;
      Object.assign(headers, { "X-Velmora-Body": "deflate" });
      // Chromium sends an ArrayBuffer body slowly (about 1 s for 6.5 MB, a Blob of it 0.1–0.2 s);
      // WebKit never delivers a Blob body from a worker to the page scheme.
      body = here ? (packed.buffer as ArrayBuffer) : new Blob([packed as Uint8Array<ArrayBuffer>]);
    } else {
      body = blobs.body(head, m.pieces);
    }
    // The answers this worker reads; a host writes a recalculation's against this body where it can.
    const forms = [...(deflating ? ["deflate"] : []), ...(sent !== null ? [AGAINST_BODY] : [])];
    if (forms.length > 0) headers["X-Velmora-Answer"] = forms.join(", ");
    if (sent === null) {
      const response = await fetch(m.endpoint.url, { method: "POST", headers, body, signal: control.signal });
      const text = await new Response(answerBody(response)).text();
      if (!response.ok || text.charAt(0) !== "1") return fail(m.trip, response.ok ? text.slice(1) : text, "text");
      let reply: unknown;
      try {
        reply = text.length === 1 ? null : JSON.parse(text.slice(1));
      } catch (failure) {
        return fail(m.trip, messageOf(failure), "SyntaxError");
      }
      if (!control.signal.aborted) post({ trip: m.trip, ok: true, reply });
      return;
    }
    const pieces: Uint8Array[] = [];
    let encoding: string | null = null;
    const ok = await carry({
      url: m.endpoint.url,
      headers,
      body,
      signal: control.signal,
      head: (e) => (encoding = e),
      piece: (bytes) => pieces.push(bytes),
      here,
    });
    const text = replyText(pieces);
    pieces.length = 0;
    if (!ok || text.charAt(0) !== "1") return fail(m.trip, ok ? text.slice(1) : text, "text");
    let changes: RecalcChanges;
    try {
      changes = recalcChanges(sent, text.slice(1), encoding === AGAINST_BODY);
    } catch (failure) {
      if (!(failure instanceof SyntaxError)) throw failure;
      return fail(m.trip, failure.message, "SyntaxError");
    }
    if (!control.signal.aborted) post({ trip: m.trip, ok: true, changes });
  } catch (failure) {
    if (!control.signal.aborted) fail(m.trip, messageOf(failure), "Error");
  } finally {
    trips.delete(m.trip);
  }
}

/** `text` in the zlib format. */
async function pack(text: string): Promise<Packed> {
  const raw = encoder.encode(text);
  const stream = new CompressionStream("deflate");
  const writer = stream.writable.getWriter();
  void writer.write(raw);
  void writer.close();
  return { bytes: new Uint8Array(await new Response(stream.readable).arrayBuffer()), size: raw.byteLength };
}

/**
 * `text` as a zlib stream of stored blocks: the literal pieces between runs are short and many,
 * and a compressor per piece would cost more than the bytes it saves.
 */
function stored(text: string): Packed {
  const raw = encoder.encode(text);
  const blocks = Math.max(1, Math.ceil(raw.byteLength / 0xffff));
  const out = new Uint8Array(2 + blocks * 5 + raw.byteLength + 4);
  out[0] = 0x78;
  out[1] = 0x01;
  let at = 2;
  for (let b = 0; b < blocks; b++) {
    const piece = raw.subarray(b * 0xffff, (b + 1) * 0xffff);
    out[at] = b === blocks - 1 ? 1 : 0;
    out[at + 1] = piece.byteLength & 0xff;
    out[at + 2] = piece.byteLength >> 8;
    out[at + 3] = ~piece.byteLength & 0xff;
    out[at + 4] = (~piece.byteLength >> 8) & 0xff;
    out.set(piece, at + 5);
    at += 5 + piece.byteLength;
  }
  let a = 1;
  let c = 0;
  for (const byte of raw) {
    a = (a + byte) % 65521;
    c = (c + a) % 65521;
  }
  const sum = ((c << 16) | a) >>> 0;
  out.set([sum >>> 24, (sum >>> 16) & 0xff, (sum >>> 8) & 0xff, sum & 0xff], at);
  return { bytes: out, size: raw.byteLength };
}

/**
 * The body: `head` (the command's name line) as it is, a line of the streams' sizes ("packed
 * inflated" pairs), then the argument's pieces as zlib streams: the host finds where each stream
 * starts and where its text goes without inflating, and inflates them on several threads.
 */
async function joined(head: string, pieces: readonly (string | number)[]): Promise<Uint8Array> {
  const packed = await Promise.all(
    pieces.map((p) => {
      if (typeof p === "string") return stored(p);
      const text = texts.get(p);
      if (text === undefined) throw new Error(`argument run ${p} is missing`);
      if (text instanceof Blob) throw new Error("an argument run was kept as a Blob");
      return text;
    }),
  );
  const index = packed.map((p) => `${p.bytes.byteLength} ${p.size}`).join(" ");
  const name = encoder.encode(`${head}${index}\n`);
  const out = new Uint8Array(packed.reduce((n, p) => n + p.bytes.byteLength, name.byteLength));
  out.set(name);
  let at = name.byteLength;
  for (const p of packed) {
    out.set(p.bytes, at);
    at += p.bytes.byteLength;
  }
  return out;
}

self.onmessage = (event: MessageEvent<ToWorker>) => {
  const m = event.data;
  switch (m.op) {
    case "endpoint":
      deflating = m.endpoint.deflate === true;
      // Started now, so that the first round trip does not wait for it.
      if (!local(m.endpoint.url)) helper();
      break;
    case "put":
      texts.set(m.id, deflating ? pack(m.text) : new Blob([m.text]));
      runs.set(m.id, readRun(m.text));
      break;
    case "drop":
      for (const id of m.ids) {
        texts.delete(id);
        runs.delete(id);
      }
      break;
    case "send":
      void send(m);
      break;
    case "cancel":
      trips.get(m.trip)?.abort();
      break;
  }
};
