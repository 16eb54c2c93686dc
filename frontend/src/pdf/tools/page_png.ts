// The current page as shown, its annotations painted in, as a PNG download.
import { failureMessage } from "../../store";
import { downloadBlob } from "../../util/download";
import { pagePngName } from "../ops/rebuild_logic";
import { bakeTurned } from "../render/page_bake";
import type { PdfController } from "../state/controller";

export async function downloadPagePng(ctl: PdfController): Promise<void> {
  const shown = ctl.pageCanvas.current;
  const { continuous, rotation, page } = ctl.view.getState();
  if (continuous || shown === null) return;
  try {
    const baked = await bakeTurned(shown, rotation, ctl.doc().annotations.filter((a) => a.pageIndex === page - 1));
    const blob = await new Promise<Blob | null>((done) => baked.toBlob(done, "image/png"));
    if (blob === null) throw new Error("PNG unavailable");
    downloadBlob(pagePngName(ctl.doc().metadata.title, page), blob);
    ctl.toast("success", "pdf.exportedPng", { page });
  } catch (failure) {
    ctl.notify("error", failureMessage(failure));
  }
}
