// Find matches of the editor document. Matches are kept per top-level block node and per pattern,
// so a keystroke searches one block again. Regular expressions run in a worker that is ended when
// it takes longer than the budget; its results belong to the block nodes they were made from.
import { useEffect, useRef, useState } from "react";
import type { Node } from "prosemirror-model";
import { compilePattern, patternSource, type FindOptions, type Match } from "../ops/find";
import { assemble, blockTexts, countMatches, searchBlock, type Local } from "./find_blocks";

export const FIND_BUDGET_MS = 250;

export type FindStatus = "idle" | "ok" | "invalid" | "tooSlow" | "searching";

interface Pending {
  worker: Worker;
  timer: ReturnType<typeof setTimeout>;
}

export interface FindResult {
  count: number;
  status: FindStatus;
  /** The matches in document order, put together only when asked for: a keystroke needs the count. */
  matches: () => Match[];
}

const none = (status: FindStatus): FindResult => ({ count: 0, status, matches: () => [] });

function found(doc: Node, cache: WeakMap<Node, Local>, count: number): FindResult {
  return { count, status: "ok", matches: () => assemble(doc, cache) ?? [] };
}

export function useFindMatches(doc: Node | null, opts: FindOptions, active: boolean): FindResult {
  const caches = useRef(new Map<string, WeakMap<Node, Local>>());
  const slow = useRef(new Set<string>());
  const pending = useRef<Pending | null>(null);
  const [, setTick] = useState(0);

  useEffect(
    () => () => {
      if (pending.current) {
        clearTimeout(pending.current.timer);
        pending.current.worker.terminate();
      }
    },
    [],
  );

  if (!active || doc === null) return none("idle");
  const re = compilePattern(opts);
  if (re === null) return none("idle");
  if (re === "invalid") return none("invalid");
  const key = `${re.source}/${re.flags}`;
  if (slow.current.has(key)) return none("tooSlow");
  let cache = caches.current.get(key);
  if (cache === undefined) {
    // One pattern's results at a time: a new pattern drops the old results.
    caches.current.clear();
    cache = new WeakMap();
    caches.current.set(key, cache);
  }
  if (!opts.regex) {
    doc.forEach((block) => {
      if (!cache!.has(block)) cache!.set(block, searchBlock(block, re));
    });
    return found(doc, cache, countMatches(doc, cache) ?? 0);
  }
  const count = countMatches(doc, cache);
  if (count !== null) return found(doc, cache, count);
  if (pending.current === null && typeof Worker !== "undefined") startWorker(doc, key, cache);
  return none("searching");

  function startWorker(current: Node, patternKey: string, target: WeakMap<Node, Local>) {
    const source = patternSource(opts)!;
    const nodes: Node[] = [];
    current.forEach((block) => {
      if (!target.has(block)) nodes.push(block);
    });
    const worker = new Worker(new URL("./find_worker.ts", import.meta.url), { type: "module" });
    const finish = () => {
      clearTimeout(pending.current?.timer);
      worker.terminate();
      pending.current = null;
      setTick((t) => t + 1);
    };
    const timer = setTimeout(() => {
      slow.current.add(patternKey);
      finish();
    }, FIND_BUDGET_MS);
    pending.current = { worker, timer };
    worker.onmessage = (event: MessageEvent<{ results: { key: number; matches: Local }[] }>) => {
      for (const { key: i, matches } of event.data.results) target.set(nodes[i], matches);
      finish();
    };
    worker.onerror = () => {
      slow.current.add(patternKey);
      finish();
    };
    worker.postMessage({
      id: 0,
      source: source.source,
      flags: source.flags,
      blocks: nodes.map((block, i) => ({ key: i, texts: blockTexts(block) })),
    });
  }
}
