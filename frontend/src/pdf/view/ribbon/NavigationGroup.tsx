// Ribbon: previous and next page, the page field, the search toggle and copying the page text.
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import { ChevronLeft, ChevronRight, Copy, Search } from "lucide-react";
import { RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { keyLabel } from "../../../util/key_labels";
import { parsePageField } from "../../ops/view_math";
import type { PdfController } from "../../state/controller";
import { copyPageText } from "../../tools/page_texts";

export function NavigationGroup({ ctl }: { ctl: PdfController }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const page = useStore(view, (s) => s.page);
  const total = useStore(view, (s) => s.total);
  const typed = useStore(view, (s) => s.typedPage);
  const step = useStore(view, (s) => (s.twoPage ? 2 : 1));
  const searchOpen = useStore(view, (s) => s.searchOpen);
  const field = typed ?? String(page);
  const commit = () => {
    const n = parsePageField(field, total);
    if (n !== null) ctl.setPage(n);
    view.setState({ typedPage: null });
  };
  return (
    <RibbonGroup label={t("ribbon.navigation")}>
      <RibbonStack>
        <RibbonRow>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-prev-btn" title={t("pdf.prevPage")} disabled={page <= 1} onClick={() => ctl.setPage(page - step)}>
            <ChevronLeft size={14} />
          </button>
          <input
            className="vm-input vm-pdf-page-input"
            data-testid="pdf-page-jump-input"
            aria-label={t("pdf.jumpToPage")}
            value={field}
            onChange={(e) => view.setState({ typedPage: e.target.value })}
            onKeyDown={(e) => {
              if (e.key === "Enter") commit();
            }}
            onBlur={commit}
          />
          <span data-testid="pdf-page-total">/ {total}</span>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-next-btn" title={t("pdf.nextPage")} disabled={page >= total} onClick={() => ctl.setPage(page + step)}>
            <ChevronRight size={14} />
          </button>
        </RibbonRow>
        <RibbonRow>
          <button type="button" className={`vm-btn ghost${searchOpen ? " active" : ""}`} data-testid="pdf-search-toggle" title={keyLabel("⌘F")} onClick={() => view.setState({ searchOpen: !searchOpen })}>
            <Search size={14} /> {t("pdf.searchPdf")}
          </button>
          <button type="button" className="vm-btn ghost icon-only" data-testid="pdf-copy-text-btn" title={t("pdf.copyPageText")} aria-label={t("pdf.copyPageText")} onClick={() => void copyPageText(ctl)}>
            <Copy size={14} />
          </button>
        </RibbonRow>
      </RibbonStack>
    </RibbonGroup>
  );
}
