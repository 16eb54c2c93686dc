// Document style sets: a font for every paragraph and heading run, a colour for heading runs.
import type { InlineNode, WriterBlock } from "../../model";

export type DocThemeId = "corporate" | "serif" | "academic" | "emerald";

export interface DocTheme {
  id: DocThemeId;
  labelKey: string;
  headingColor: string;
  fontFamily: string;
  lineSpacing: number;
  pageTint: string;
}

export const DOC_THEMES: readonly DocTheme[] = [
  { id: "corporate", labelKey: "writer.themeCorporate", headingColor: "#0E6785", fontFamily: "Inter, -apple-system, sans-serif", lineSpacing: 1.5, pageTint: "default" },
  { id: "serif", labelKey: "writer.themeSerif", headingColor: "#1E293B", fontFamily: "Georgia, serif", lineSpacing: 1.65, pageTint: "#fbf7ee" },
  { id: "academic", labelKey: "writer.themeAcademic", headingColor: "#0F172A", fontFamily: "'Times New Roman', serif", lineSpacing: 2, pageTint: "default" },
  { id: "emerald", labelKey: "writer.themeEmerald", headingColor: "#0D8A78", fontFamily: "Inter, -apple-system, sans-serif", lineSpacing: 1.5, pageTint: "#f3f7f4" },
];

function restyle(runs: readonly InlineNode[], theme: DocTheme, heading: boolean): InlineNode[] {
  return runs.map((run) => {
    if (run.type !== "text" && run.type !== "link") return run;
    const marks = { ...run.marks, fontFamily: theme.fontFamily, color: heading ? theme.headingColor : run.marks.color };
    return { ...run, marks };
  });
}

function apply(block: WriterBlock, theme: DocTheme): WriterBlock {
  switch (block.type) {
    case "heading":
      return { ...block, runs: restyle(block.runs, theme, true) };
    case "paragraph":
      return { ...block, runs: restyle(block.runs, theme, false) };
    case "blockquote":
      return { ...block, blocks: block.blocks.map((b) => apply(b, theme)) };
    case "bulletList":
    case "orderedList":
      return { ...block, items: block.items.map((item) => item.map((b) => apply(b, theme))) };
    default:
      return block;
  }
}

export function applyDocTheme(
  blocks: readonly WriterBlock[],
  id: DocThemeId,
): { blocks: WriterBlock[]; lineSpacing: number; pageTint: string } {
  const theme = DOC_THEMES.find((t) => t.id === id) ?? DOC_THEMES[0];
  return { blocks: blocks.map((b) => apply(b, theme)), lineSpacing: theme.lineSpacing, pageTint: theme.pageTint };
}
