// The round trip away from the page's thread: joins the argument text from the runs it keeps, hands
// it to the back end, reads the reply and, for a recalculation, answers only what changed. Each
// run is read into flat arrays when its text arrives, so that after the reply nothing but the
// reply is parsed; while a request is under way this thread is left free to carry it.
// Each run is kept as a Blob: a body put together from Blobs goes out several times faster than
// the same text as one string (which the browser encodes and copies to the network in small
// pieces), and the encoding of a run is paid when it arrives, not when the edit waits.
import type { FormulaRecalcResult } from "../../model";
import { changesOf, readRun, type SentRun } from "./sent_runs";
import type { FromWorker, ToWorker } from "./trip_protocol";

const texts = new Map<number, Blob>();
const runs = new Map<number, SentRun>();
const trips = new Map<number, AbortController>();

const post = (message: FromWorker) => (self as unknown as Worker).postMessage(message);

async function send(m: Extract<ToWorker, { op: "send" }>): Promise<void> {
  const control = new AbortController();
  trips.set(m.trip, control);
  try {
    const parts: BlobPart[] = [`${m.command}\n`];
    for (const p of m.pieces) {
      const text = typeof p === "string" ? p : texts.get(p);
      if (text === undefined) throw new Error(`argument run ${p} is missing`);
      parts.push(text);
    }
    // The runs as they stand now: a later drop must not take them from this trip.
    const sent = m.sheets?.map((ids) => ids.map((id) => runs.get(id)!)) ?? null;
    const answer = fetch(m.endpoint.url, {
      method: "POST",
      headers: { ...m.endpoint.headers, "Content-Type": "text/plain;charset=utf-8" },
      body: new Blob(parts),
      signal: control.signal,
    }).then(async (response) => {
      const text = await response.text();
      return response.ok ? text : `0${text}`;
    });
    parts.length = 0;
    const text = await answer;
    if (text.charAt(0) !== "1") {
      post({ trip: m.trip, ok: false, message: text.slice(1), as: "text" });
      return;
    }
    let reply: unknown;
    try {
      reply = text.length === 1 ? null : JSON.parse(text.slice(1));
    } catch (failure) {
      post({ trip: m.trip, ok: false, message: failure instanceof Error ? failure.message : String(failure), as: "SyntaxError" });
      return;
    }
    if (control.signal.aborted) return;
    if (sent === null) post({ trip: m.trip, ok: true, reply });
    else post({ trip: m.trip, ok: true, changes: changesOf(sent, reply as FormulaRecalcResult) });
  } catch (failure) {
    if (!control.signal.aborted) post({ trip: m.trip, ok: false, message: failure instanceof Error ? failure.message : String(failure), as: "Error" });
  } finally {
    trips.delete(m.trip);
  }
}

self.onmessage = (event: MessageEvent<ToWorker>) => {
  const m = event.data;
  switch (m.op) {
    case "put":
      texts.set(m.id, new Blob([m.text]));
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
