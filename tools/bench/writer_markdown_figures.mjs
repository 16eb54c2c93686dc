// The Markdown paste reader on 1 MB of hostile text (long lines of unclosed "**", "[" and
// backticks, table-like and quote lines) against 1 MB of plain paragraphs, in Node. The reader is
// bundled from the front end's source with the bundler the front end already has.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const ROOT = resolve(import.meta.dirname, "..", "..");
const MB = 1 << 20;

async function loadReader() {
  const require = createRequire(join(ROOT, "frontend", "package.json"));
  const { build } = await import(pathToFileURL(require.resolve("rolldown")).href);
  const dir = mkdtempSync(join(tmpdir(), "velmora-md-bench-"));
  const file = join(dir, "markdown.mjs");
  await build({
    input: join(ROOT, "frontend", "src", "writer", "tools", "markdown.ts"),
    output: { file, format: "esm" },
    logLevel: "silent",
  });
  const module = await import(pathToFileURL(file).href);
  rmSync(dir, { recursive: true, force: true });
  return module.parseMarkdownBlocks;
}

function fill(line) {
  const lines = [];
  let size = 0;
  for (let i = 0; size < MB; i++) {
    const l = line(i);
    lines.push(l);
    size += l.length + 1;
  }
  return lines.join("\n");
}

export function plainText() {
  const words = "lorem ipsum dolor sit amet rapor bütçe çeyrek gelir gider ışık **kalın** *eğik* `kod` [bağlantı](https://example.test/a)".split(" ");
  return fill((i) => Array.from({ length: 60 }, (_, j) => words[(i * 7 + j * 3) % words.length]).join(" "));
}

export function hostileText() {
  const kinds = [
    () => "**`" + "[ab (".repeat(2600),
    () => "| a " + "| b ".repeat(2000),
    () => "> " + "[q ".repeat(3300),
    () => "` **a" + " [](http://".repeat(900),
  ];
  return fill((i) => kinds[i % kinds.length]());
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

function time(parse, text, runs) {
  const out = [];
  for (let r = 0; r < runs; r++) {
    const t0 = performance.now();
    parse(text);
    out.push(performance.now() - t0);
  }
  return median(out);
}

/** Prints the two times and their ratio; returns the ratio. */
export async function markdownFigures(runs = 7) {
  const parse = await loadReader();
  const plain = plainText();
  const hostile = hostileText();
  time(parse, plain, 2);
  time(parse, hostile, 2);
  const a = time(parse, plain, runs);
  const b = time(parse, hostile, runs);
  console.log(`Markdown reader: 1 MB plain paragraphs ${a.toFixed(1)} ms; 1 MB hostile text ${b.toFixed(1)} ms (median of ${runs})`);
  console.log(`Markdown reader ratio hostile/plain: ${(b / a).toFixed(2)}x (limit 2x)`);
  return b / a;
}
