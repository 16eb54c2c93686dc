// The links, tables and images of a document's top-level blocks, for the objects overview.
import type { WriterBlock } from "../../model";

export interface LinkEntry {
  id: string;
  blockIndex: number;
  text: string;
  href: string;
  suspect: boolean;
}

export interface TableEntry {
  id: string;
  blockIndex: number;
  rows: number;
  columns: number;
  preview: string;
}

export interface ImageEntry {
  id: string;
  blockIndex: number;
  label: string;
  width: number;
}

/** An address that cannot be a web page: empty, a bare scheme, or not http(s) with a host part. */
export function isSuspectLink(href: string): boolean {
  const h = href.trim();
  if (h === "" || h === "https://" || h === "http://") return true;
  return !/^https?:\/\/\S/i.test(h);
}

export function collectObjects(blocks: readonly WriterBlock[]): { links: LinkEntry[]; tables: TableEntry[]; images: ImageEntry[] } {
  const links: LinkEntry[] = [];
  const tables: TableEntry[] = [];
  const images: ImageEntry[] = [];
  blocks.forEach((block, index) => {
    if (block.type === "paragraph" || block.type === "heading") {
      block.runs.forEach((run, position) => {
        if (run.type !== "link") return;
        const href = run.href.trim();
        links.push({ id: `link-${index}-${position}-${href}`, blockIndex: index, text: run.text || run.href, href, suspect: isSuspectLink(href) });
      });
    } else if (block.type === "table") {
      let columns = 0;
      for (const row of block.rows) columns = Math.max(columns, row.cells.length);
      const first = block.rows[0]?.cells[0]?.blocks[0];
      let preview = "";
      if (first && (first.type === "paragraph" || first.type === "heading")) {
        preview = first.runs.map((r) => (r.type === "text" || r.type === "link" ? r.text : "")).join("").slice(0, 40);
      }
      tables.push({ id: `table-${index}`, blockIndex: index, rows: block.rows.length, columns, preview });
    } else if (block.type === "image") {
      images.push({
        id: `image-${index}`,
        blockIndex: index,
        label: block.alt || `Image #${images.length + 1}`,
        width: block.widthPt === null ? 0 : Math.round(block.widthPt),
      });
    }
  });
  return { links, tables, images };
}
