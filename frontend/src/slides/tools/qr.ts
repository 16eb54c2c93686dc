// Our own QR code encoder for the small subset the editor needs: versions 1 to 6, error correction
// level M, one byte-mode segment. The mask is chosen by two penalty rules only (runs and 2×2 blocks),
// so the symbol is fixed by this file and no library would draw the same one.

export interface QrSymbol {
  version: number;
  size: number;
  /** size × size, by row then column; true is dark. */
  modules: boolean[][];
}

/** What a blank field encodes. */
export const QR_DEFAULT_TEXT = "https://velmora.app";
export const QR_MAX_BYTES = 106;

interface VersionRow {
  dataCodewords: number;
  blocks: number;
  ecPerBlock: number;
  align: number[];
}

const VERSIONS: VersionRow[] = [
  { dataCodewords: 16, blocks: 1, ecPerBlock: 10, align: [] },
  { dataCodewords: 28, blocks: 1, ecPerBlock: 16, align: [6, 18] },
  { dataCodewords: 44, blocks: 1, ecPerBlock: 26, align: [6, 22] },
  { dataCodewords: 64, blocks: 2, ecPerBlock: 18, align: [6, 26] },
  { dataCodewords: 86, blocks: 2, ecPerBlock: 24, align: [6, 30] },
  { dataCodewords: 108, blocks: 4, ecPerBlock: 16, align: [6, 34] },
];

/**
 * The UTF-8 bytes a text is encoded as: trimmed, the default address when blank, and cut to 106 bytes
 * at the last whole character (a cut inside a character would leave an undecodable byte).
 */
export function qrBytes(text: string): Uint8Array {
  const trimmed = text.trim();
  const bytes = new TextEncoder().encode(trimmed === "" ? QR_DEFAULT_TEXT : trimmed);
  if (bytes.length <= QR_MAX_BYTES) return bytes;
  let end = QR_MAX_BYTES;
  // Step back over continuation bytes (10xxxxxx) to the start of the character the cut falls in.
  while (end > 0 && (bytes[end] & 0xc0) === 0x80) end--;
  return bytes.slice(0, end);
}

// GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1.
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i++) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 0x11d;
  }
  for (let i = 255; i < 512; i++) EXP[i] = EXP[i - 255];
}

function gfMul(a: number, b: number): number {
  return a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]];
}

/** The generator (x − α⁰)(x − α¹)…(x − α^(n−1)), coefficients from the highest power, leading 1 left out. */
function generator(n: number): Uint8Array {
  let poly = [1];
  for (let i = 0; i < n; i++) {
    const next = new Array<number>(poly.length + 1).fill(0);
    for (let j = 0; j < poly.length; j++) {
      next[j] ^= poly[j];
      next[j + 1] ^= gfMul(poly[j], EXP[i]);
    }
    poly = next;
  }
  return Uint8Array.from(poly.slice(1));
}

/** The Reed–Solomon remainder of one block. */
export function reedSolomon(data: ArrayLike<number>, ecCount: number): Uint8Array {
  const gen = generator(ecCount);
  const rem = new Uint8Array(ecCount);
  for (let i = 0; i < data.length; i++) {
    const factor = data[i] ^ rem[0];
    rem.copyWithin(0, 1);
    rem[ecCount - 1] = 0;
    for (let j = 0; j < ecCount; j++) rem[j] ^= gfMul(gen[j], factor);
  }
  return rem;
}

function dataCodewords(bytes: Uint8Array, v: VersionRow): number[] {
  const bits: number[] = [];
  const put = (value: number, count: number) => {
    for (let i = count - 1; i >= 0; i--) bits.push((value >>> i) & 1);
  };
  put(0b0100, 4);
  put(bytes.length, 8);
  for (const b of bytes) put(b, 8);
  const capacity = v.dataCodewords * 8;
  put(0, Math.min(4, capacity - bits.length));
  while (bits.length % 8 !== 0) bits.push(0);
  const words: number[] = [];
  for (let i = 0; i < bits.length; i += 8) words.push(bits.slice(i, i + 8).reduce((a, b) => (a << 1) | b, 0));
  for (let pad = 0; words.length < v.dataCodewords; pad++) words.push(pad % 2 === 0 ? 236 : 17);
  return words;
}

/** Data codewords interleaved across the blocks, then their EC codewords interleaved alike. */
function finalSequence(words: number[], v: VersionRow): number[] {
  const per = v.dataCodewords / v.blocks;
  const blocks: number[][] = [];
  const ecs: Uint8Array[] = [];
  for (let b = 0; b < v.blocks; b++) {
    const block = words.slice(b * per, (b + 1) * per);
    blocks.push(block);
    ecs.push(reedSolomon(block, v.ecPerBlock));
  }
  const out: number[] = [];
  for (let i = 0; i < per; i++) for (const block of blocks) out.push(block[i]);
  for (let i = 0; i < v.ecPerBlock; i++) for (const ec of ecs) out.push(ec[i]);
  return out;
}

class Matrix {
  readonly dark: boolean[][];
  readonly fixed: boolean[][];
  constructor(readonly size: number) {
    this.dark = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
    this.fixed = Array.from({ length: size }, () => new Array<boolean>(size).fill(false));
  }
  set(row: number, col: number, dark: boolean): void {
    this.dark[row][col] = dark;
    this.fixed[row][col] = true;
  }
}

function drawFunctionPatterns(m: Matrix, v: VersionRow): void {
  const n = m.size;
  for (let i = 0; i < n; i++) {
    m.set(6, i, i % 2 === 0);
    m.set(i, 6, i % 2 === 0);
  }
  // Finders with their light separators.
  for (const [r0, c0] of [
    [3, 3],
    [3, n - 4],
    [n - 4, 3],
  ]) {
    for (let dr = -4; dr <= 4; dr++) {
      for (let dc = -4; dc <= 4; dc++) {
        const r = r0 + dr;
        const c = c0 + dc;
        if (r < 0 || r >= n || c < 0 || c >= n) continue;
        const ring = Math.max(Math.abs(dr), Math.abs(dc));
        m.set(r, c, ring !== 2 && ring !== 4);
      }
    }
  }
  const last = v.align.length - 1;
  v.align.forEach((r0, i) =>
    v.align.forEach((c0, j) => {
      if ((i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0)) return;
      for (let dr = -2; dr <= 2; dr++) for (let dc = -2; dc <= 2; dc++) m.set(r0 + dr, c0 + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
    }),
  );
  writeFormat(m, 0); // reserves the format areas; overwritten once the mask is known
}

/** Level M (00) and the mask, BCH(15, 5)-extended and masked, in both copies; plus the dark module. */
export function formatBits(mask: number): number {
  const data = (0b00 << 3) | mask;
  let rem = data;
  for (let i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
  return ((data << 10) | (rem & 0x3ff)) ^ 0x5412;
}

function writeFormat(m: Matrix, mask: number): void {
  const bits = formatBits(mask);
  const bit = (i: number) => ((bits >>> i) & 1) === 1;
  const n = m.size;
  for (let i = 0; i <= 5; i++) m.set(i, 8, bit(i));
  m.set(7, 8, bit(6));
  m.set(8, 8, bit(7));
  m.set(8, 7, bit(8));
  for (let i = 9; i < 15; i++) m.set(8, 14 - i, bit(i));
  for (let i = 0; i < 8; i++) m.set(8, n - 1 - i, bit(i));
  for (let i = 8; i < 15; i++) m.set(n - 15 + i, 8, bit(i));
  m.set(n - 8, 8, true);
}

function placeCodewords(m: Matrix, codewords: number[]): void {
  const n = m.size;
  const total = codewords.length * 8;
  let i = 0;
  for (let right = n - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    const upward = ((right + 1) & 2) === 0;
    for (let vert = 0; vert < n; vert++) {
      const row = upward ? n - 1 - vert : vert;
      for (let j = 0; j < 2; j++) {
        const col = right - j;
        if (m.fixed[row][col] || i >= total) continue;
        m.dark[row][col] = ((codewords[i >>> 3] >>> (7 - (i & 7))) & 1) === 1;
        i++;
      }
    }
  }
}

const MASKS: ((r: number, c: number) => boolean)[] = [
  (r, c) => (r + c) % 2 === 0,
  (r) => r % 2 === 0,
  (_, c) => c % 3 === 0,
  (r, c) => (r + c) % 3 === 0,
  (r, c) => (Math.floor(r / 2) + Math.floor(c / 3)) % 2 === 0,
  (r, c) => ((r * c) % 2) + ((r * c) % 3) === 0,
  (r, c) => (((r * c) % 2) + ((r * c) % 3)) % 2 === 0,
  (r, c) => (((r + c) % 2) + ((r * c) % 3)) % 2 === 0,
];

function masked(base: Matrix, mask: number): Matrix {
  const m = new Matrix(base.size);
  for (let r = 0; r < base.size; r++) {
    for (let c = 0; c < base.size; c++) {
      m.fixed[r][c] = base.fixed[r][c];
      m.dark[r][c] = base.fixed[r][c] ? base.dark[r][c] : base.dark[r][c] !== MASKS[mask](r, c);
    }
  }
  writeFormat(m, mask);
  return m;
}

/** Runs of five or more alike in every row and column, and every one-colour 2×2 square. */
export function penalty(dark: boolean[][]): number {
  const n = dark.length;
  let score = 0;
  for (let a = 0; a < n; a++) {
    for (const at of [(i: number) => dark[a][i], (i: number) => dark[i][a]]) {
      let run = 1;
      for (let i = 1; i <= n; i++) {
        if (i < n && at(i) === at(i - 1)) run++;
        else {
          if (run >= 5) score += 3 + (run - 5);
          run = 1;
        }
      }
    }
  }
  for (let r = 0; r + 1 < n; r++) {
    for (let c = 0; c + 1 < n; c++) {
      const v = dark[r][c];
      if (dark[r][c + 1] === v && dark[r + 1][c] === v && dark[r + 1][c + 1] === v) score += 3;
    }
  }
  return score;
}

/** Encodes a text; `forceMask` (0–7) skips the mask choice, for tests that read every mask. */
export function encodeQr(text: string, forceMask?: number): QrSymbol {
  const bytes = qrBytes(text);
  let index = VERSIONS.findIndex((v) => v.dataCodewords >= bytes.length + 2);
  if (index < 0) index = VERSIONS.length - 1;
  const v = VERSIONS[index];
  const size = 17 + 4 * (index + 1);
  const base = new Matrix(size);
  drawFunctionPatterns(base, v);
  placeCodewords(base, finalSequence(dataCodewords(bytes, v), v));
  let best: Matrix | null = null;
  let bestScore = Infinity;
  for (let mask = 0; mask < 8; mask++) {
    if (forceMask !== undefined && mask !== forceMask) continue;
    const candidate = masked(base, mask);
    const score = forceMask !== undefined ? 0 : penalty(candidate.dark);
    if (score < bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  return { version: index + 1, size, modules: best!.dark };
}

/** The mask a symbol carries, read back from its first format copy. */
export function symbolMask(symbol: QrSymbol): number {
  for (let mask = 0; mask < 8; mask++) {
    const bits = formatBits(mask);
    let same = true;
    for (let i = 0; i <= 5 && same; i++) same = symbol.modules[i][8] === (((bits >>> i) & 1) === 1);
    if (same) return mask;
  }
  return -1;
}
