// The contextual bars the tools put below the page: table tools while the cursor is in a table,
// picture sizes while a picture is selected, and the progress of a long Text → Table.
import type { EditorState } from "prosemirror-state";
import { useTranslation } from "react-i18next";
import { localeForLanguage } from "../../../i18n";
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

export function TableBuildBar({ done, total }: { done: number; total: number }) {
  const { t, i18n } = useTranslation();
  const count = (n: number) => n.toLocaleString(localeForLanguage(i18n.language));
  return (
    <div className="vm-writer-tool-bar" role="status" data-testid="writer-table-build">
      <span>{t("writer.textToTableBuilding", { done: count(done), total: count(total) })}</span>
      <progress max={total} value={done} />
    </div>
  );
}
