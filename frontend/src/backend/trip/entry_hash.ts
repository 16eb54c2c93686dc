// A cell entry's JSON text reduced to two 32-bit hashes and a length, fed a piece at a time, so that
// an entry of a reply can be told equal to the entry sent without parsing either. The back end
// writes a whole number as "630.0" where the page writes "630": outside strings, a ".0" that ends a
// number's first fraction is left out of the hash, and both spellings hash alike.

const QUOTE = 34;
const BACKSLASH = 92;
const DOT = 46;
const ZERO = 48;

// What a byte is outside strings (a table: branching on each byte cost twice the time).
const PLAIN = 0;
const DIGIT = 1;
const POINT = 2;
const STRING = 3;
const OPEN = 4;
const CLOSE = 5;
const EXPONENT = 6;
const CLASS = new Uint8Array(256);
for (let b = 48; b <= 57; b++) CLASS[b] = DIGIT;
CLASS[DOT] = POINT;
CLASS[QUOTE] = STRING;
CLASS[123] = CLASS[91] = OPEN;
CLASS[125] = CLASS[93] = CLOSE;
CLASS[101] = CLASS[69] = CLASS[43] = CLASS[45] = EXPONENT;

const P1 = 0x01000193;
const P2 = 0x5bd1e995;

export class EntryHash {
  h1 = 0;
  h2 = 0;
  length = 0;
  private depth = 0;
  private inString = false;
  private escaped = false;
  private prevDigit = false;
  /** A fraction has begun in the number under way: a second ".0" is not left out. */
  private fraction = false;
  /** 1: a "." held back; 2: ".0" held back. */
  private held = 0;

  /** Starts a new entry; its first byte must be its "{". */
  reset(): void {
    this.h1 = 0x811c9dc5;
    this.h2 = 0x2f4a1b3d;
    this.length = 0;
    this.depth = 0;
    this.inString = false;
    this.escaped = false;
    this.prevDigit = false;
    this.fraction = false;
    this.held = 0;
  }

  /**
   * Hashes `bytes[from, to)` as the entry's next text; answers the index just past the entry's
   * closing brace, or -1 when the entry goes on past `to`.
   */
  feed(bytes: Uint8Array, from: number, to: number): number {
    let h1 = this.h1;
    let h2 = this.h2;
    let depth = this.depth;
    let inString = this.inString;
    let escaped = this.escaped;
    let prevDigit = this.prevDigit;
    let fraction = this.fraction;
    let held = this.held;
    let k = from;
    let end = -1;
    const start = from;
    let skipped = 0;
    while (k < to) {
      if (inString) {
        // A string's bytes are hashed as they are.
        while (k < to) {
          const b = bytes[k++];
          h1 = Math.imul(h1 ^ b, P1);
          h2 = Math.imul(h2 + b, P2) ^ (h2 >>> 15);
          if (escaped) escaped = false;
          else if (b === BACKSLASH) escaped = true;
          else if (b === QUOTE) {
            inString = false;
            break;
          }
        }
        continue;
      }
      const b = bytes[k++];
      const c = CLASS[b];
      if (held !== 0) {
        if (held === 1) {
          if (b === ZERO) {
            held = 2;
            skipped++;
            continue;
          }
          h1 = Math.imul(h1 ^ DOT, P1);
          h2 = Math.imul(h2 + DOT, P2) ^ (h2 >>> 15);
          skipped--;
        } else if (c === DIGIT || b === 101 || b === 69) {
          h1 = Math.imul(Math.imul(h1 ^ DOT, P1) ^ ZERO, P1);
          h2 = Math.imul(h2 + DOT, P2) ^ (h2 >>> 15);
          h2 = Math.imul(h2 + ZERO, P2) ^ (h2 >>> 15);
          skipped -= 2;
        }
        held = 0;
      }
      if (c === POINT && prevDigit && !fraction) {
        held = 1;
        fraction = true;
        prevDigit = false;
        skipped++;
        continue;
      }
      h1 = Math.imul(h1 ^ b, P1);
      h2 = Math.imul(h2 + b, P2) ^ (h2 >>> 15);
      prevDigit = c === DIGIT;
      if (c === PLAIN || c === POINT || c >= STRING) {
        if (c !== EXPONENT) fraction = false;
        if (c === STRING) inString = true;
        else if (c === OPEN) depth++;
        else if (c === CLOSE && --depth === 0) {
          end = k;
          break;
        }
      }
    }
    this.h1 = h1;
    this.h2 = h2;
    this.length += k - start - skipped;
    this.depth = depth;
    this.inString = inString;
    this.escaped = escaped;
    this.prevDigit = prevDigit;
    this.fraction = fraction;
    this.held = held;
    return end;
  }
}

/** The hashes of each entry of `bytes` (entries joined by commas); null when the text is not such a list. */
export function hashEntries(bytes: Uint8Array, count: number): { h1: Int32Array; h2: Int32Array; lengths: Int32Array } | null {
  const h1 = new Int32Array(count);
  const h2 = new Int32Array(count);
  const lengths = new Int32Array(count);
  const hash = new EntryHash();
  let k = 0;
  for (let i = 0; i < count; i++) {
    if (i > 0) {
      if (bytes[k] !== 44) return null;
      k++;
    }
    if (bytes[k] !== 123) return null;
    hash.reset();
    const end = hash.feed(bytes, k, bytes.length);
    if (end < 0) return null;
    h1[i] = hash.h1;
    h2[i] = hash.h2;
    lengths[i] = hash.length;
    k = end;
  }
  return k === bytes.length ? { h1, h2, lengths } : null;
}
