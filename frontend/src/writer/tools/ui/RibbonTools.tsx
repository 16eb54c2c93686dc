// The tools' controls in the ribbon tabs.
import { useCallback, useRef, useState } from "react";
import { Image, Sheet, Table } from "lucide-react";
import { useTranslation } from "react-i18next";
import { RibbonButton, RibbonGroup } from "../../../ribbon/Ribbon";
import { IMAGE_ACCEPT } from "../images";
import type { ToolActions } from "../use_tools";
import { TableGridPicker } from "./TableGridPicker";

/** Insert tab: the table grid picker and Text → Table. The picker closes with the tab. */
export function TablesGroup({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const close = useCallback(() => setOpen(false), []);
  return (
    <RibbonGroup label={t("ribbon.tables")}>
      <RibbonButton
        icon={<Table size={18} />}
        label={t("writer.insertTable")}
        active={open}
        ariaExpanded={open}
        ariaHaspopup="dialog"
        buttonRef={button}
        testId="writer-insert-table-btn"
        onClick={() => setOpen((o) => !o)}
      />
      <RibbonButton icon={<Sheet size={18} />} label={t("writer.textToTable")} testId="writer-text-to-table-btn" onClick={tools.convertTextToTable} />
      {open && <TableGridPicker anchor={button.current} onSelect={tools.insertTable} onClose={close} />}
    </RibbonGroup>
  );
}

/** Insert tab: the Image button and its hidden file chooser, emptied after every choice. */
export function ImageButton({ tools }: { tools: ToolActions }) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  return (
    <>
      <RibbonButton icon={<Image size={18} />} label={t("writer.insertImage")} testId="writer-insert-image-btn" onClick={() => input.current?.click()} />
      <input
        ref={input}
        type="file"
        accept={IMAGE_ACCEPT}
        hidden
        data-testid="writer-image-input"
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          if (file) void tools.insertImageFile(file);
        }}
      />
    </>
  );
}
