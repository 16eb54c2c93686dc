// Identifiers of tabs, snapshots and notices: prefix, time in base 36, five random base-36 characters.
// The random part keeps two identifiers made in the same millisecond apart.

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

function randomBase36(count: number): string {
  const out: string[] = [];
  const crypto = globalThis.crypto;
  if (crypto?.getRandomValues) {
    const bytes = new Uint8Array(count);
    crypto.getRandomValues(bytes);
    // 252 = 7 * 36: values above it would skew the distribution, so map them again from Math.random.
    for (const b of bytes) out.push(BASE36[b < 252 ? b % 36 : Math.floor(Math.random() * 36)]);
  } else {
    for (let i = 0; i < count; i++) out.push(BASE36[Math.floor(Math.random() * 36)]);
  }
  return out.join("");
}

export function newId(prefix: string, now: number = Date.now()): string {
  const ms = Number.isFinite(now) ? Math.max(0, Math.trunc(now)) : 0;
  return `${prefix}-${ms.toString(36)}-${randomBase36(5)}`;
}
