import { afterEach, describe, expect, test, vi } from "vitest";
import type { Workbook } from "../../model";
import { commitCellSheet, withSheet } from "../../calc/ops/commit";
import { sheet, workbook } from "../../calc/testing/build";
import { EDITED_RUN_SIZE, RUN_SIZE } from "./argument_text";
import { TripClient } from "./trip_client";
import type { ToWorker } from "./trip_protocol";

/** A stand-in for the round trip's worker: keeps the runs put and the calls sent; never answers. */
class FakeWorker {
  onmessage: ((e: MessageEvent) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  texts = new Map<number, string>();
  puts: number[] = [];
  sends: Extract<ToWorker, { op: "send" }>[] = [];
  /** Bodies handed over to be held, and cancels, in order. */
  holds: Extract<ToWorker, { op: "hold" | "cancel" }>[] = [];
  postMessage(m: ToWorker) {
    if (m.op === "put") {
      this.texts.set(m.id, m.text);
      this.puts.push(m.id);
    } else if (m.op === "send") {
      this.sends.push(m);
    } else if (m.op === "hold" || m.op === "cancel") {
      this.holds.push(m);
    }
  }
  /** The argument text of a sent call, joined as the worker joins it. */
  joined(send: { pieces: (string | number)[] }): string {
    return send.pieces.map((p) => (typeof p === "string" ? p : this.texts.get(p))).join("");
  }
}

/** Idle callbacks held until the test gives the page an idle moment. */
function idleMoments() {
  const waiting = new Map<number, IdleRequestCallback>();
  let next = 1;
  vi.stubGlobal("requestIdleCallback", (run: IdleRequestCallback) => {
    waiting.set(next, run);
    return next++;
  });
  vi.stubGlobal("cancelIdleCallback", (id: number) => waiting.delete(id));
  return {
    get pending() {
      return waiting.size;
    },
    /** One idle moment with no time to spare: every slice waits for the next. */
    give() {
      const [id, run] = waiting.entries().next().value!;
      waiting.delete(id);
      run({ didTimeout: false, timeRemaining: () => 0 });
    },
  };
}

const realNow = performance.now.bind(performance);
/** Never behind the real clock nor an earlier reading, also across tests: the idle period is kept between calls. */
let clock = 0;

const settle = () => new Promise((ok) => setTimeout(ok, 0));

/** A sheet of `rows` × 2 numbers: several runs of entries. */
function numbers(rows: number) {
  const cells: Record<string, string> = {};
  for (let r = 1; r <= rows; r++) {
    cells[`A${r}`] = String(r);
    cells[`B${r}`] = String(r * 2);
  }
  return sheet("Big", cells);
}

function setup(deflate = false) {
  const worker = new FakeWorker();
  const client = new TripClient({ url: "http://host/invoke", headers: {}, deflate }, () => worker as unknown as Worker);
  const idle = idleMoments();
  /** Gives idle moments until `work` is over. */
  const idleUntil = async <T>(work: Promise<T>): Promise<T> => {
    let over = false;
    void work.finally(() => (over = true));
    while (!over) {
      await settle();
      if (idle.pending > 0) idle.give();
    }
    return work;
  };
  return { worker, client, idle, idleUntil };
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("a workbook's runs made ahead of its first round trip", () => {
  const book = workbook(numbers(8000), sheet("Words", { A1: 'say "hi"', B2: "ğüş €", C3: "=A1&B2" }));

  test.each<[string, (w: Workbook) => Workbook, number]>([
    ["the same workbook sends no new run", (w) => w, 0],
    // The run it changed, made again in short runs, and the run of the committed entry.
    ["an edited cell sends only the runs it touched", (w) => withSheet(w, 0, commitCellSheet(w.sheets[0], 4500, 1, "7")), RUN_SIZE / EDITED_RUN_SIZE + 1],
  ])("%s", async (_name, change, newRuns) => {
    const { worker, client, idleUntil } = setup();
    expect(await idleUntil(client.prepare(book, new AbortController().signal))).toBe(true);
    const made = worker.puts.length;
    expect(made).toBeGreaterThan(5);
    expect(worker.sends).toEqual([]);

    const sent = change(book);
    // Within the call: a render the edit queued as a microtask must not go first. The clock stands
    // still, so that a busy machine cannot spend the slice and make the build wait for a turn.
    let queued = false;
    queueMicrotask(() => (queued = true));
    const still = realNow();
    vi.spyOn(performance, "now").mockImplementation(() => still);
    void client.recalculate(sent);
    vi.mocked(performance.now).mockRestore();
    expect(worker.sends).toHaveLength(1);
    expect(queued).toBe(false);
    expect(worker.puts.length - made).toBeLessThanOrEqual(newRuns);
    expect(worker.joined(worker.sends[0])).toBe(JSON.stringify({ workbook: sent }));
  });

  test.each<[string, (stop: AbortController, client: TripClient) => void]>([
    ["its signal", (stop) => stop.abort()],
    ["a round trip, which goes at once", (_stop, client) => void client.recalculate(book)],
    ["readying another workbook", (_stop, client) => void client.prepare(workbook(numbers(10)), new AbortController().signal)],
  ])("called off by %s, it makes nothing more, hands nothing to hold and answers false", async (name, callOff) => {
    // Each run takes a few "ms": a slice makes a run or two, then waits for the next idle moment.
    vi.spyOn(performance, "now").mockImplementation(() => (clock = Math.max(clock, realNow()) + 1));
    const { worker, client, idle } = setup(true);
    const stop = new AbortController();
    const ready = client.prepare(book, stop.signal);
    for (let i = 0; i < 3; i++) {
      await settle();
      idle.give();
    }
    await settle();
    const made = worker.puts.length;
    expect(made).toBeGreaterThan(0);

    callOff(stop, client);
    expect(await ready).toBe(false);
    if (name.startsWith("a round trip")) {
      // Sent without a single idle moment, from the runs made so far and the rest made now.
      await vi.waitFor(() => expect(worker.sends).toHaveLength(1));
      expect(worker.joined(worker.sends[0])).toBe(JSON.stringify({ workbook: book }));
      expect(worker.sends[0].pieces.filter((p) => typeof p === "number" && worker.puts.indexOf(p) < made)).toHaveLength(made);
    } else {
      while (idle.pending > 0) {
        idle.give();
        await settle();
      }
      const own = new Set(worker.puts.slice(made));
      // Only the other workbook's run, if any, comes after.
      expect(own.size).toBeLessThanOrEqual(name.startsWith("readying") ? 1 : 0);
    }
    const whole = JSON.stringify({ workbook: book });
    expect(worker.holds.filter((m) => m.op === "hold" && worker.joined(m) === whole)).toEqual([]);
  });

  test.each([
    ["a deflating endpoint's host is handed the recalculation's body to hold", true],
    ["another endpoint's host is handed nothing", false],
  ])("once every run is made, %s", async (_name, deflate) => {
    const { worker, client, idleUntil } = setup(deflate);
    expect(await idleUntil(client.prepare(book, new AbortController().signal))).toBe(true);
    if (!deflate) {
      expect(worker.holds).toEqual([]);
      return;
    }
    expect(worker.holds).toMatchObject([{ op: "hold", command: "recalculate_workbook_cmd" }]);
    const [held] = worker.holds as Extract<ToWorker, { op: "hold" }>[];
    expect(worker.joined(held)).toBe(JSON.stringify({ workbook: book }));
    // Readied again (after an edit), the earlier body is called off if it has not gone yet.
    expect(await idleUntil(client.prepare(book, new AbortController().signal))).toBe(true);
    expect(worker.holds.slice(1)).toMatchObject([{ op: "cancel", trip: held.trip }, { op: "hold" }]);
  });

  test("it does not start while a round trip is under way", async () => {
    const { worker, client, idle } = setup();
    void client.recalculate(book);
    expect(await client.prepare(book, new AbortController().signal)).toBe(false);
    expect(idle.pending).toBe(0);
    await vi.waitFor(() => expect(worker.sends).toHaveLength(1));
  });
});
