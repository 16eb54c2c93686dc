// An outline's named dashes as lengths to draw, matching the dashes the files name.

/** Dashes and gaps of each named dash, in line widths, a dash first. */
const DASHES: Readonly<Record<string, readonly number[]>> = {
  dot: [1, 3],
  dash: [4, 3],
  lgDash: [8, 3],
  dashDot: [4, 3, 1, 3],
  lgDashDot: [8, 3, 1, 3],
  lgDashDotDot: [8, 3, 1, 3, 1, 3],
  sysDash: [3, 1],
  sysDot: [1, 1],
  sysDashDot: [3, 1, 1, 1],
  sysDashDotDot: [3, 1, 1, 1, 1, 1],
};

/** The dashes and gaps of a line this wide drawn with the named dash; null for a solid line or a name not known. */
export function dashLengths(name: string | null | undefined, width: number): number[] | null {
  const pattern = typeof name === "string" && Object.hasOwn(DASHES, name) ? DASHES[name] : undefined;
  if (pattern === undefined) return null;
  const w = Number.isFinite(width) && width > 0 ? width : 1;
  return pattern.map((v) => v * w);
}

/** The CSS border style nearest the named dash: dots for the dotted ones, dashes for the rest; null for solid. */
export function dashBorderStyle(name: string | null | undefined): "dashed" | "dotted" | null {
  if (dashLengths(name, 1) === null) return null;
  return name === "dot" || name === "sysDot" ? "dotted" : "dashed";
}
