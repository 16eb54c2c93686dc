// The round trip away from the page's thread: joins the argument text from the runs it keeps, hands
// it to the back end, reads the reply and, for a recalculation, answers only what changed. The
// runs sent are read while the back end works, so comparing costs no wall time after the reply.
import type { CellEntry, FormulaRecalcResult } from "../../model";
import { sheetChanges, type RecalcChanges } from "../recalc_changes";
import type { FromWorker, ToWorker } from "./trip_protocol";

const texts = new Map<number, string>();
const trips = new Map<number, AbortController>();

const post = (message: FromWorker) => (self as unknown as Worker).postMessage(message);
const turn = () => new Promise((ok) => setTimeout(ok, 0));

/** Each sheet's sent entries, run by run; null when the trip was called off meanwhile. */
async function readSent(runs: string[][], signal: AbortSignal): Promise<CellEntry[][][] | null> {
  const sheets: CellEntry[][][] = [];
  let since = performance.now();
  for (const sheet of runs) {
    const lists: CellEntry[][] = [];
    for (const text of sheet) {
      lists.push(JSON.parse(`[${text}]`) as CellEntry[]);
      // A cancel waits for a turn of this thread's loop.
      if (performance.now() - since > 50) {
        await turn();
        if (signal.aborted) return null;
        since = performance.now();
      }
    }
    sheets.push(lists);
  }
  return sheets;
}

function changesOf(sent: CellEntry[][][], result: FormulaRecalcResult): RecalcChanges {
  const replySheets = result.workbook?.sheets;
  return {
    circularRefs: result.circularRefs ?? [],
    sheets: sent.map((lists, i) => {
      const reply = replySheets?.[i];
      const count = lists.reduce((n, l) => n + l.length, 0);
      const each = (visit: (e: CellEntry) => boolean) => lists.every((l) => l.every(visit));
      return sheetChanges(count, each, reply === undefined ? undefined : (reply.cells ?? []));
    }),
  };
}

async function send(m: Extract<ToWorker, { op: "send" }>): Promise<void> {
  const control = new AbortController();
  trips.set(m.trip, control);
  try {
    const parts: string[] = [];
    for (const p of m.pieces) {
      const text = typeof p === "string" ? p : texts.get(p);
      if (text === undefined) throw new Error(`argument run ${p} is missing`);
      parts.push(text);
    }
    // The runs as they stand now: a later drop must not take them from this trip.
    const sentRuns = m.sheets?.map((ids) => ids.map((id) => texts.get(id)!)) ?? null;
    const answer = fetch(m.endpoint.url, {
      method: "POST",
      headers: { ...m.endpoint.headers, "Content-Type": "text/plain;charset=utf-8" },
      body: `${m.command}\n${parts.join("")}`,
      signal: control.signal,
    }).then(async (response) => {
      const text = await response.text();
      return response.ok ? text : `0${text}`;
    });
    parts.length = 0;
    // Read while the back end works; a failed request is reported below.
    answer.catch(() => undefined);
    const sent = sentRuns === null ? null : await readSent(sentRuns, control.signal);
    if (control.signal.aborted) return;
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
      texts.set(m.id, m.text);
      break;
    case "drop":
      for (const id of m.ids) texts.delete(id);
      break;
    case "send":
      void send(m);
      break;
    case "cancel":
      trips.get(m.trip)?.abort();
      break;
  }
};
