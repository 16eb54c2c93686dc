// Numbers of the reading aids: measured lengths in physical units and the file facts of the
// information dialog.

export type MeasureUnit = "mm" | "cm" | "in" | "pt";
export const MEASURE_UNITS: readonly MeasureUnit[] = ["mm", "cm", "in", "pt"];

export function formatLength(points: number, unit: MeasureUnit): string {
  switch (unit) {
    case "pt":
      return `${points.toFixed(1)} pt`;
    case "in":
      return `${(points / 72).toFixed(2)} in`;
    case "cm":
      return `${((points / 72) * 2.54).toFixed(2)} cm`;
    default:
      return `${((points / 72) * 25.4).toFixed(1)} mm`;
  }
}

export interface Measurement {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

/** Distance, ΔX, ΔY (points) and angle (degrees) of a measurement on a page of W x H points. */
export function measure(m: Measurement, widthPt: number, heightPt: number) {
  const dx = Math.abs(m.x2 - m.x1) * widthPt;
  const dy = Math.abs(m.y2 - m.y1) * heightPt;
  const angle = Math.abs((Math.atan2((m.y2 - m.y1) * heightPt, (m.x2 - m.x1) * widthPt) * 180) / Math.PI);
  return { distance: Math.hypot(dx, dy), dx, dy, angle };
}

export function measureReadout(m: Measurement, widthPt: number, heightPt: number, unit: MeasureUnit) {
  const r = measure(m, widthPt, heightPt);
  return { distance: formatLength(r.distance, unit), rest: ` · ΔX ${formatLength(r.dx, unit)} · ΔY ${formatLength(r.dy, unit)} · ${r.angle.toFixed(1)}°` };
}

/** The size of the file a standard base64 text holds. */
export function base64Size(text: string): number {
  const n = text.length;
  return Math.max(0, Math.floor((3 * n) / 4) - (text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0));
}

export function formatFileSize(bytes: number): string {
  if (bytes >= 1_048_576) return `${(bytes / 1_048_576).toFixed(2)} MB`;
  if (bytes >= 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${bytes} B`;
}

/** "PDF 1.4" from the file's header; "PDF 1.7" when it cannot be read. */
export function pdfVersion(base64: string): string {
  try {
    const head = atob(base64.trim().slice(0, 24));
    const m = /^%PDF-(\d+\.\d+)/.exec(head);
    return m ? `PDF ${m[1]}` : "PDF 1.7";
  } catch {
    return "PDF 1.7";
  }
}
