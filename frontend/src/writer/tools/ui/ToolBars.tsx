// The contextual bars the tools put above the page: table tools while the cursor is in a table,
// picture sizes while a picture is selected.
import type { EditorState } from "prosemirror-state";
import { selectedImage } from "../images";
import { tableContext } from "../table_context";
import type { ToolActions } from "../use_tools";
import { ImageToolbar, TableToolbar } from "./TableToolbar";

export function ToolBars({ tools, state }: { tools: ToolActions; state: EditorState | null }) {
  if (state === null) return null;
  if (selectedImage(state)) return <ImageToolbar tools={tools} />;
  if (tableContext(state)) return <TableToolbar tools={tools} />;
  return null;
}
