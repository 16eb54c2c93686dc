// Runs a user's regular expression away from the page, so a pattern that backtracks for ever can
// be stopped by ending the worker.
import { matchText } from "../ops/find";

interface Request {
  id: number;
  source: string;
  flags: string;
  /** Per block: the texts of its text nodes with their offsets inside the block. */
  blocks: { key: number; texts: [number, string][] }[];
}

self.onmessage = (event: MessageEvent<Request>) => {
  const { id, source, flags, blocks } = event.data;
  const re = new RegExp(source, flags);
  const results = blocks.map(({ key, texts }) => {
    const matches: [number, number][] = [];
    for (const [offset, text] of texts) for (const [a, b] of matchText(text, re)) matches.push([offset + a, offset + b]);
    return { key, matches };
  });
  (self as unknown as Worker).postMessage({ id, results });
};
