// Carries one request at a time for the round trip's worker and hands the reply back piece by piece
// as it arrives, so that reading the network never waits for the reply's comparison there.
import { answerBody, encodingOf } from "./answer_body";
import type { FromFetcher, ToFetcher } from "./carry";

const controls = new Map<number, AbortController>();
const post = (message: FromFetcher, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(message, transfer);

async function carry(m: Extract<ToFetcher, { op: "fetch" }>): Promise<void> {
  const control = new AbortController();
  controls.set(m.id, control);
  try {
    const response = await fetch(m.url, { method: "POST", headers: m.headers, body: m.body, signal: control.signal });
    post({ id: m.id, op: "head", ok: response.ok, encoding: encodingOf(response) });
    const reader = answerBody(response).getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      post({ id: m.id, op: "piece", bytes: value }, [value.buffer]);
    }
    post({ id: m.id, op: "end" });
  } catch (failure) {
    if (!control.signal.aborted) post({ id: m.id, op: "failed", message: failure instanceof Error ? failure.message : String(failure) });
  } finally {
    controls.delete(m.id);
  }
}

self.onmessage = (event: MessageEvent<ToFetcher>) => {
  const m = event.data;
  if (m.op === "fetch") void carry(m);
  else controls.get(m.id)?.abort();
};
