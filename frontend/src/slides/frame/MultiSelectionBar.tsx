// Shown over the top of the stage while two or more elements are selected.
import { AlignHorizontalJustifyCenter, AlignHorizontalJustifyStart, AlignVerticalJustifyCenter, AlignVerticalJustifyStart, Copy, Group, Trash2, Ungroup, X } from "lucide-react";
import { alignSelection, groupSelection, matchSize, ungroupSelection, type AlignMode } from "../ops/arrange";
import { deleteTargets, duplicateSelection } from "../ops/clipboard";
import { command } from "../ops/types";
import { useEd, useEditorApi } from "./editor_context";
import { useTexts } from "./use_texts";

const ALIGN: [AlignMode, string, typeof AlignHorizontalJustifyStart][] = [
  ["left", "slides-multi-align-left", AlignHorizontalJustifyStart],
  ["centerH", "slides-multi-align-center", AlignHorizontalJustifyCenter],
  ["top", "slides-multi-align-top", AlignVerticalJustifyStart],
  ["middleV", "slides-multi-align-middle", AlignVerticalJustifyCenter],
];

export function MultiSelectionBar() {
  const t = useTexts();
  const api = useEditorApi();
  const selectedIds = useEd((s) => s.selectedIds);
  const groupOf = useEd((s) => s.groupOf);
  const grouped = [...selectedIds].some((id) => groupOf.has(id));
  return (
    <div className="vm-slides-multi-bar" data-testid="slides-multi-bar">
      <span className="vm-badge">{t("slides.multiSelectedCount", { count: selectedIds.size })}</span>
      {ALIGN.map(([mode, id, Icon]) => (
        <button key={mode} type="button" className="vm-btn ghost icon-only" data-testid={id} onClick={() => api.run(command(alignSelection(mode)))}>
          <Icon size={13} />
        </button>
      ))}
      <button type="button" className="vm-btn ghost icon-only" data-testid="slides-multi-dup-btn" title={t("slides.duplicateEl")} onClick={() => api.run(command(duplicateSelection))}>
        <Copy size={13} />
      </button>
      <button type="button" className="vm-btn ghost" data-testid="slides-batch-same-w" onClick={() => api.run(command(matchSize("width")))}>
        W=
      </button>
      <button type="button" className="vm-btn ghost" data-testid="slides-batch-same-h" onClick={() => api.run(command(matchSize("height")))}>
        H=
      </button>
      <button type="button" className="vm-btn ghost" data-testid="slides-group-btn" title={t("slides.group")} onClick={() => api.run(command(groupSelection))}>
        <Group size={13} /> {t("slides.group")}
      </button>
      {grouped && (
        <button type="button" className="vm-btn ghost" data-testid="slides-ungroup-btn" title={t("slides.ungroup")} onClick={() => api.run(command(ungroupSelection))}>
          <Ungroup size={13} /> {t("slides.ungroup")}
        </button>
      )}
      <button type="button" className="vm-btn ghost danger icon-only" data-testid="slides-multi-del-btn" title={t("slides.deleteEl")} onClick={() => api.run(command(deleteTargets))}>
        <Trash2 size={13} />
      </button>
      <button type="button" className="vm-btn ghost icon-only" title={t("slides.clearSelection")} onClick={() => api.store.setState({ selectedIds: new Set() })}>
        <X size={13} />
      </button>
    </div>
  );
}
