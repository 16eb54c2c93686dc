// A page's text content as the geometry the boxes over text need: each item with its font's
// ascent, descent and family, in the renderer's item order.
import type { TextItemGeometry } from "../ops/text_boxes";

interface RawItem {
  str?: unknown;
  transform?: number[];
  width?: number;
  fontName?: string;
}

interface RawStyle {
  ascent?: number;
  descent?: number;
  fontFamily?: string;
}

export function textItemsOf(content: { items: unknown[]; styles?: unknown }): TextItemGeometry[] {
  const styles = (content.styles ?? {}) as Record<string, RawStyle>;
  return (content.items as RawItem[]).map((item) => {
    const style = item.fontName ? styles[item.fontName] : undefined;
    return {
      str: typeof item.str === "string" ? item.str : "",
      transform: Array.isArray(item.transform) && item.transform.length >= 6 ? item.transform : [1, 0, 0, 12, 0, 0],
      width: typeof item.width === "number" ? item.width : 0,
      ascent: style?.ascent,
      descent: style?.descent,
      fontFamily: style?.fontFamily,
    };
  });
}
