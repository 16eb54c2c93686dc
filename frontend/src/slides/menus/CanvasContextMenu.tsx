// The menu of a right-click on the empty slide.
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { pasteOnTop } from "../ops/clipboard";
import { addShape, addTable, addTextBox } from "../ops/insert";
import { duplicateSlide } from "../ops/slide_ops";
import { command, type Command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { MenuFrame, MenuItem, MenuSeparator } from "./MenuFrame";

export function CanvasContextMenu() {
  const { t } = useTranslation();
  const api = useEditorApi();
  const at = useEd((s) => s.canvasMenu);
  const canPaste = useEd((s) => s.clipboardElement !== null);
  const showGrid = useEd((s) => s.showGrid);
  const close = useCallback(() => api.store.setState({ canvasMenu: null }), [api]);
  if (at === null) return null;
  const act = (c: Command) => () => {
    api.run(c);
    close();
  };
  return (
    <MenuFrame x={at.x} y={at.y} guessHeight={260} testId="slides-canvas-context-menu" onClose={close}>
      {canPaste && (
        <>
          <MenuItem testId="slides-canvas-ctx-paste" label={t("slides.ctxPaste")} onClick={act(command(pasteOnTop))} />
          <MenuSeparator />
        </>
      )}
      <MenuItem testId="slides-canvas-ctx-text" label={t("slides.addText")} onClick={act(command(addTextBox))} />
      <MenuItem testId="slides-canvas-ctx-shape" label={t("slides.addShape")} onClick={act(command(addShape("roundedRect")))} />
      <MenuItem testId="slides-canvas-ctx-table" label={t("slides.addTable")} onClick={act(command(addTable))} />
      <MenuSeparator />
      <MenuItem testId="slides-canvas-ctx-grid" label={t("slides.grid")} pressed={showGrid} onClick={act(command(() => ({ state: { showGrid: !showGrid } })))} />
      <MenuItem testId="slides-canvas-ctx-dup-slide" label={t("slides.duplicateSlide")} onClick={act(command(duplicateSlide))} />
    </MenuFrame>
  );
}
