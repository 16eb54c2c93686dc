// The drawn chart as a standalone SVG file: theme colours resolved to the values on screen, so the
// file looks the same outside the application, and nothing an XML reader would refuse.
import { resolveCssVars, xmlSafe } from "../../analysis/chart";

export function serializeChartSvg(svg: SVGSVGElement): string {
  const computed = getComputedStyle(svg);
  const lookup = (name: string) => computed.getPropertyValue(name);
  const copy = svg.cloneNode(true) as SVGSVGElement;
  for (const el of [copy, ...copy.querySelectorAll("*")]) {
    for (const attr of [...el.attributes]) {
      if (attr.value.includes("var(")) el.setAttribute(attr.name, resolveCssVars(attr.value, lookup));
    }
  }
  return xmlSafe(new XMLSerializer().serializeToString(copy));
}
