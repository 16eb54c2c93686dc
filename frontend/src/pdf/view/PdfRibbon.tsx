// The PDF view's ribbon: one tab, five groups and the right-hand slot.
import { useTranslation } from "react-i18next";
import type { PdfDocumentState } from "../../model";
import { RibbonTabs } from "../../ribbon/Ribbon";
import type { PdfController } from "../state/controller";
import { AnnotateGroup } from "./ribbon/AnnotateGroup";
import { NavigationGroup } from "./ribbon/NavigationGroup";
import { RightSlot } from "./ribbon/RightSlot";
import { SignSealGroup } from "./ribbon/SignSealGroup";
import { StampsGroup } from "./ribbon/StampsGroup";
import { ViewsGroup } from "./ribbon/ViewsGroup";

export function PdfRibbon({ ctl, pdf }: { ctl: PdfController; pdf: PdfDocumentState }) {
  const { t } = useTranslation();
  return (
    <RibbonTabs tabs={[{ id: "studio", label: t("ribbon.pdfTab") }]} active="studio" onChange={() => undefined} ariaLabel="Paglio Viewer Toolbar" rightSlot={<RightSlot ctl={ctl} />}>
      <NavigationGroup ctl={ctl} />
      <ViewsGroup ctl={ctl} />
      <AnnotateGroup ctl={ctl} pdf={pdf} />
      <StampsGroup ctl={ctl} />
      <SignSealGroup ctl={ctl} />
    </RibbonTabs>
  );
}
