// Ribbon: sealing, re-verification and the audit certificate.
import { useTranslation } from "react-i18next";
import { Award, RefreshCw, ShieldCheck } from "lucide-react";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import type { PdfController } from "../../state/controller";
import { exportCertificate } from "../../tools/reports";
import { reverifySeals } from "../../tools/seal";

export function SignSealGroup({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  return (
    <RibbonGroup label={t("ribbon.signSeal")}>
      <RibbonRow>
        <RibbonButton icon={<ShieldCheck size={16} />} label={t("pdf.signPdf")} primary testId="pdf-sign-open-btn" onClick={() => ctl.view.setState({ dialog: "sign" })} />
        <RibbonStack>
          <button type="button" className="vm-btn ghost" data-testid="pdf-verify-btn" onClick={() => void reverifySeals(ctl)}>
            <RefreshCw size={14} /> {t("pdf.verifyNow")}
          </button>
          <button type="button" className="vm-btn ghost" data-testid="pdf-export-cert-btn" onClick={() => void exportCertificate(ctl)}>
            <Award size={14} /> {t("pdf.exportCertificate")}
          </button>
        </RibbonStack>
      </RibbonRow>
    </RibbonGroup>
  );
}
