// How the engine reads a typed literal, so that a committed cell shows that value before the reply.
import type { CellValue } from "../../model";

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const WHITE = /^[\s\u00a0]+|[\s\u00a0]+$/g;

/** TRUE/DOĞRU and FALSE/YANLIŞ (ASCII letters in any case), finite decimals, else the text itself. */
export function readLiteral(raw: string): CellValue {
  const t = raw.replace(WHITE, "");
  if (t === "") return { type: "empty" };
  const upper = t.replace(/[a-z]/g, (c) => c.toUpperCase());
  if (upper === "TRUE" || upper === "DOĞRU") return { type: "bool", v: true };
  if (upper === "FALSE" || upper === "YANLIŞ") return { type: "bool", v: false };
  if (DECIMAL.test(t)) {
    const v = Number(t);
    if (Number.isFinite(v)) return { type: "number", v };
  }
  return { type: "text", v: raw };
}

/** The formula of a raw text: the trimmed text when it begins with "=", else null. */
export function formulaOf(raw: string): string | null {
  const t = raw.trim();
  return t.startsWith("=") ? t : null;
}
