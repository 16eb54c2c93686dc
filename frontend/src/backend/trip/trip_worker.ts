// The round trip away from the page's thread: joins the argument text from the runs it keeps, hands
// it to the back end, reads the reply and, for a recalculation, answers only what changed. Each
// run is read into flat arrays and its entries hashed when its text arrives; a recalculation's reply
// is then read as it streams in and only the entries that differ from the sent ones are parsed.
// Over HTTP the reply is fetched on a helper thread, which hands its pieces over as they come.
// Each run is kept as a Blob: a body put together from Blobs goes out several times faster than
// the same text as one string (which the browser encodes and copies to the network in small
// pieces), and the encoding of a run is paid when it arrives, not when the edit waits.
import { ArgumentBlobs } from "./argument_blobs";
import { answerBody } from "./answer_body";
import { carry, helper } from "./carry";
import { RecalcReplyReader } from "./recalc_reply";
import { readRun, type SentRun } from "./sent_runs";
import type { FromWorker, ToWorker } from "./trip_protocol";
import type { RecalcChanges } from "../recalc_changes";

// An endpoint that takes its body as bytes (the desktop's page scheme: WebKit does not deliver a
// Blob body from a worker there) gets the runs' UTF-8 kept instead and copied into one buffer.
let asBytes = false;
const encoder = new TextEncoder();
const texts = new Map<number, Blob | Uint8Array>();
const runs = new Map<number, SentRun>();
const trips = new Map<number, AbortController>();
const blobs = new ArgumentBlobs((id) => texts.get(id) as Blob | undefined);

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
    const body = asBytes ? joined(head, m.pieces) : blobs.body(head, m.pieces);
    const headers = { ...m.endpoint.headers, "Content-Type": "text/plain;charset=utf-8" };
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
    const reading = new RecalcReplyReader(sent);
    const ok = await carry({
      url: m.endpoint.url,
      headers,
      body,
      signal: control.signal,
      piece: (bytes) => reading.push(bytes),
      // The page scheme is read here: WebKit's workers may not reach it from a nested one.
      here: asBytes,
    });
    if (!ok || !reading.answered) {
      const text = reading.text();
      return fail(m.trip, ok ? text.slice(1) : text, "text");
    }
    let changes: RecalcChanges;
    try {
      changes = reading.changes();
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

/** `head` then the argument text of `pieces` in one buffer (strings are the few literal pieces around the runs). */
function joined(head: string, pieces: readonly (string | number)[]): ArrayBuffer {
  const bytes = [head, ...pieces].map((p) => {
    if (typeof p === "string") return encoder.encode(p);
    const text = texts.get(p);
    if (text === undefined) throw new Error(`argument run ${p} is missing`);
    if (text instanceof Blob) throw new Error("an argument run was kept as a Blob");
    return text;
  });
  let size = 0;
  for (const b of bytes) size += b.byteLength;
  const out = new Uint8Array(size);
  let at = 0;
  for (const b of bytes) {
    out.set(b, at);
    at += b.byteLength;
  }
  return out.buffer;
}

self.onmessage = (event: MessageEvent<ToWorker>) => {
  const m = event.data;
  switch (m.op) {
    case "endpoint":
      asBytes = m.endpoint.bytes === true;
      // Started now, so that the first round trip does not wait for it.
      if (!asBytes) helper();
      break;
    case "put":
      texts.set(m.id, asBytes ? encoder.encode(m.text) : new Blob([m.text]));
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
