// Ribbon: the three text stamps and the page organizer.
import { useTranslation } from "react-i18next";
import { LayoutGrid, Stamp } from "lucide-react";
import { RibbonButton, RibbonGroup, RibbonRow } from "../../../ribbon/Ribbon";
import type { PdfController } from "../../state/controller";
import { addStamp } from "../../tools/annotate";

export function StampsGroup({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  return (
    <RibbonGroup label={t("ribbon.stamps")}>
      <RibbonRow>
        <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampApproved")} testId="pdf-stamp-approved" onClick={() => addStamp(ctl, t("pdf.stampApproved"), "#059669")} />
        <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampConfidential")} testId="pdf-stamp-confidential" onClick={() => addStamp(ctl, t("pdf.stampConfidential"), "#dc2626")} />
        <RibbonButton icon={<Stamp size={16} />} label={t("pdf.stampDraft")} testId="pdf-stamp-draft" onClick={() => addStamp(ctl, t("pdf.stampDraft"), "#d97706")} />
        <RibbonButton icon={<LayoutGrid size={16} />} label={t("pdf.organizeBtn")} testId="pdf-organize-btn" onClick={() => ctl.view.setState({ dialog: "organizer" })} />
      </RibbonRow>
    </RibbonGroup>
  );
}
