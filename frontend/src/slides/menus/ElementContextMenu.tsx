// The menu of a right-click on an element; shown while that element is on the active slide.
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import type { Presentation } from "../../model";
import { toBack, toFront, toggleLock } from "../ops/arrange";
import { copyElement, deleteOne, duplicateOnTop, pasteOnTop } from "../ops/clipboard";
import { activeSlide, findElement } from "../ops/deck";
import { updateElement } from "../ops/selection";
import { command, type Command, type OpInput } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { MenuFrame, MenuItem, MenuSeparator } from "./MenuFrame";

export function ElementContextMenu({ presentation: deck }: { presentation: Presentation }) {
  const { t } = useTranslation();
  const api = useEditorApi();
  const at = useEd((s) => s.elementMenu);
  const activeIdx = useEd((s) => s.activeIdx);
  const canPaste = useEd((s) => s.clipboardElement !== null);
  const lockedIds = useEd((s) => s.lockedIds);
  const close = useCallback(() => api.store.setState({ elementMenu: null }), [api]);
  const element = at?.elementId ? findElement(activeSlide(deck, { activeIdx }), at.elementId) : undefined;
  if (at === null || element === undefined) return null;
  const id = element.id;
  const act = (c: Command) => () => {
    api.run(c);
    close();
  };
  const patch = (f: (input: OpInput) => Parameters<typeof updateElement>[3]) =>
    act(command((input) => ({ deck: updateElement(input.deck, input.ed, id, f(input)) })));
  return (
    <MenuFrame x={at.x} y={at.y} guessHeight={380} testId="slides-context-menu" scrolls onClose={close}>
      <MenuItem label={t("slides.copyEl")} onClick={act(command(copyElement(id)))} />
      {canPaste && <MenuItem label={t("slides.pasteEl")} onClick={act(command(pasteOnTop))} />}
      <MenuItem label={t("slides.duplicateEl")} onClick={act(command(duplicateOnTop(id)))} />
      <MenuItem label={t("slides.bringFront")} onClick={act(command(toFront(id)))} />
      <MenuItem label={t("slides.sendBack")} onClick={act(command(toBack(id)))} />
      <MenuSeparator />
      <MenuItem label={t("slides.alignCenterH")} onClick={patch(({ deck: d }) => ({ xPt: Math.round((d.widthPt - element.widthPt) / 2) }))} />
      <MenuItem label={t("slides.alignCenterV")} onClick={patch(({ deck: d }) => ({ yPt: Math.round((d.heightPt - element.heightPt) / 2) }))} />
      <MenuItem
        testId="slides-ctx-fit-canvas"
        label={t("slides.fitCanvas")}
        onClick={patch(({ deck: d }) => ({ xPt: 0, yPt: 0, widthPt: Math.round(d.widthPt), heightPt: Math.round(d.heightPt) }))}
      />
      <MenuItem testId="slides-ctx-rot90" label={t("slides.rotate90")} onClick={patch(() => ({ rotationDeg: (((element.rotationDeg + 90) % 360) + 360) % 360 }))} />
      <MenuItem testId="slides-ctx-lock" label={t(lockedIds.has(id) ? "slides.unlockEl" : "slides.lockEl")} onClick={act(command(toggleLock(id)))} />
      <MenuSeparator />
      <MenuItem danger label={t("slides.deleteElement")} onClick={act(command(deleteOne(id)))} />
    </MenuFrame>
  );
}
