// The formula engine beside HyperFormula on the shapes of recalc_bench, in one run:
//   engine   recalc_bench's BM_Engine* (recalculate_workbook alone on a workbook already read)
//            against HyperFormula's buildFromArray (parse, graph, evaluation) on the same cells;
//   process  `velmora-cli invoke recalculate_workbook_cmd` given the workbook argument on stdin,
//            reply to /dev/null, against a node process reading the same cells as a JSON array,
//            building them in HyperFormula and writing every value as JSON to /dev/null.
// HyperFormula is a peer tool, not a dependency: install it outside the tree and name it, e.g.
//   npm install --prefix /tmp/hf hyperformula
//   HYPERFORMULA=/tmp/hf/node_modules/hyperformula node tools/bench/recalc_peer_bench.mjs
// Environment: BENCH_CELLS (100000 or 10000), BENCH_RUNS (5, best of), VELMORA_BUILD (build),
// VELMORA_BUILD_BEFORE (an earlier build measured in the same run), BENCH_ONLY=engine|process.
import { spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const cells = Number(process.env.BENCH_CELLS ?? 100000);
const runs = Number(process.env.BENCH_RUNS ?? 5);
const build = resolve(process.env.VELMORA_BUILD ?? join(root, 'build'));
const before = process.env.VELMORA_BUILD_BEFORE ? resolve(process.env.VELMORA_BUILD_BEFORE) : null;
const only = process.env.BENCH_ONLY ?? '';

function loadPeer() {
  const where = process.env.HYPERFORMULA;
  if (!where) {
    console.error('name HyperFormula with HYPERFORMULA=<its package folder> (see the head of this file)');
    process.exit(2);
  }
  return createRequire(join(resolve(where), 'package.json'))(resolve(where)).HyperFormula;
}

function colName(c) {
  let s = '';
  for (c += 1; c > 0; c = Math.floor((c - 1) / 26)) s = String.fromCharCode(65 + ((c - 1) % 26)) + s;
  return s;
}
const a1 = (r, c) => colName(c) + (r + 1);

// The cells of a shape as [row, col, raw], as recalc_bench makes them.
function shapeCells(shape, n) {
  const out = [];
  if (shape === 'ForwardChain') {
    out.push([0, 0, '1']);
    for (let r = 1; r <= n; r++) out.push([r, 0, `=${a1(r - 1, 0)}+1`]);
  } else if (shape === 'ReverseChain') {
    for (let r = 0; r < n; r++) out.push([r, 0, `=${a1(r + 1, 0)}+1`]);
    out.push([n, 0, '1']);
  } else {
    for (let r = 0; r < n; r++) out.push([r, 0, String(r % 97)]);
    for (let r = 0; r < n; r++) out.push([r, 1, `=SUM(${a1(r, 0)}:${a1(r + 99, 0)})`]);
  }
  return out;
}

function peerArray(list) {
  const rows = [];
  for (const [r, c, raw] of list) {
    while (rows.length <= r) rows.push([]);
    rows[r][c] = /^-?[0-9.]+$/.test(raw) ? Number(raw) : raw;
  }
  for (const row of rows) for (let c = 0; c < row.length; c++) if (row[c] === undefined) row[c] = null;
  return rows;
}

function workbookArgument(list) {
  const cellsText = list
    .map(([r, c, raw]) => `{"row":${r},"col":${c},"raw":${JSON.stringify(raw)},"formula":null,` +
      '"value":{"type":"empty"},"style":null}')
    .join(',');
  return '{"workbook":{"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,' +
    '"modifiedAt":null,"language":null},"activeSheet":0,"formulaLocale":"en","sheets":[{"id":"sheet-1",' +
    `"name":"Sheet1","cells":[${cellsText}],"colWidths":{},"rowHeights":{},"merges":[],"freezeRows":0,` +
    '"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,' +
    '"protected":false,"hiddenRows":[],"hiddenCols":[]}],"definedNames":{},"passthrough":[]}}';
}

const config = { licenseKey: 'gpl-v3', maxRows: 1 << 20 };

// Child mode: the peer's whole process on a JSON array file.
if (process.argv[2] === '--peer-process') {
  const HyperFormula = loadPeer();
  const data = JSON.parse(readFileSync(process.argv[3], 'utf8'));
  const hf = HyperFormula.buildFromArray(data, config);
  writeFileSync('/dev/null', JSON.stringify(hf.getSheetValues(0)));
  process.exit(0);
}

const shapes = ['ForwardChain', 'ReverseChain', 'SlidingSum'];
const HyperFormula = loadPeer();
const rows = [];

function peerEngine(list) {
  let best = Infinity;
  let check;
  for (let i = 0; i < runs; i++) {
    const data = peerArray(list);
    const t0 = performance.now();
    const hf = HyperFormula.buildFromArray(data, config);
    best = Math.min(best, performance.now() - t0);
    check = hf.getCellValue({ sheet: 0, col: 0, row: 1 });
    hf.destroy();
  }
  return { best, check };
}

function oursEngine(build) {
  const bin = join(build, 'tools/bench/recalc_bench');
  const done = spawnSync(bin, ['--benchmark_filter=BM_Engine.*/' + cells + '/',
    '--benchmark_repetitions=' + runs, '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 26 });
  if (done.status !== 0) throw new Error('recalc_bench failed: ' + done.stderr);
  const best = {};
  for (const b of JSON.parse(done.stdout).benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const shape = b.name.replace(/^BM_Engine/, '').replace(/\/.*/, '');
    best[shape] = Math.min(best[shape] ?? Infinity, b.real_time);
  }
  return best;
}

function timed(cmd, args, stdinPath) {
  const input = stdinPath ? openSync(stdinPath, 'r') : 'ignore';
  const t0 = performance.now();
  const done = spawnSync(cmd, args, { stdio: [input, 'ignore', 'pipe'] });
  const wall = performance.now() - t0;
  if (stdinPath) closeSync(input);
  if (done.status !== 0) throw new Error(`${cmd} failed: ${done.stderr}`);
  return wall;
}

if (only !== 'process') {
  const ours = oursEngine(build);
  const earlier = before ? oursEngine(before) : {};
  for (const shape of shapes) {
    const peer = peerEngine(shapeCells(shape, cells));
    rows.push(['engine', shape, ours[shape], peer.best, earlier[shape]]);
  }
}
if (only !== 'engine') {
  const work = mkdtempSync(join(tmpdir(), 'recalc-peer-'));
  const cli = join(build, 'tools/velmora-cli/velmora-cli');
  const cliBefore = before && join(before, 'tools/velmora-cli/velmora-cli');
  try {
    for (const shape of shapes) {
      const list = shapeCells(shape, cells);
      const argPath = join(work, 'args.json');
      const peerPath = join(work, 'peer.json');
      writeFileSync(argPath, workbookArgument(list));
      writeFileSync(peerPath, JSON.stringify(peerArray(list)));
      let ours = Infinity;
      let peer = Infinity;
      let earlier = cliBefore ? Infinity : undefined;
      for (let i = 0; i < runs; i++) {
        ours = Math.min(ours, timed(cli, ['invoke', 'recalculate_workbook_cmd'], argPath));
        peer = Math.min(peer, timed(process.execPath, [fileURLToPath(import.meta.url), '--peer-process', peerPath]));
        if (cliBefore) earlier = Math.min(earlier, timed(cliBefore, ['invoke', 'recalculate_workbook_cmd'], argPath));
      }
      rows.push(['process', shape, ours, peer, earlier]);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

console.log(`${cells} formula cells a shape, best of ${runs}; HyperFormula ${HyperFormula.version}`);
for (const [what, shape, ours, peer, earlier] of rows) {
  const then = earlier === undefined ? '' :
    `  before ${earlier.toFixed(1).padStart(8)} ms  ${(peer / earlier).toFixed(1)}x, ours ${(earlier / ours).toFixed(2)}x faster`;
  console.log(`${what.padEnd(8)} ${shape.padEnd(13)} ours ${ours.toFixed(1).padStart(8)} ms  ` +
    `HyperFormula ${peer.toFixed(1).padStart(8)} ms  ${(peer / ours).toFixed(1)}x` + then);
}
console.log(`load average ${loadavg().map((l) => l.toFixed(1)).join(' ')} on ${cpus().length} cores`);
