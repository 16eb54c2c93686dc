// The quick-insert menu at the typed slash: filtered items, keys handled by the editor plugin.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  Calendar, CircleCheck, CircleDot, CircleX, Clock, Code, Heading1, Heading2, Heading3, List, ListChecks, ListOrdered, Minus, Quote,
  SeparatorHorizontal, Sigma, Table, type LucideIcon,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import { estimatedSlashHeight, filterSlashItems, slashPlace, type SlashId } from "../slash";

const ICONS: Record<SlashId, [LucideIcon, string?]> = {
  h1: [Heading1], h2: [Heading2], h3: [Heading3], bullet: [List], ordered: [ListOrdered], checklist: [ListChecks], table: [Table],
  quote: [Quote], code: [Code], equation: [Sigma], divider: [Minus], pageBreak: [SeparatorHorizontal], date: [Calendar],
  chipApproved: [CircleCheck, "#16a34a"], chipProgress: [Clock, "#2563eb"], chipReview: [CircleDot, "#d97706"], chipBlocked: [CircleX, "#dc2626"],
};

interface Props {
  x: number;
  y: number;
  query: string;
  highlighted: number;
  onHighlight: (index: number) => void;
  onSelect: (id: SlashId) => void;
  onClose: () => void;
}

export function SlashMenu({ x, y, query, highlighted, onHighlight, onSelect, onClose }: Props) {
  const { t } = useTranslation();
  const ref = useRef<HTMLDivElement>(null);
  const items = filterSlashItems(query, (key) => t(key));
  const [height, setHeight] = useState(() => estimatedSlashHeight(items.length));
  useLayoutEffect(() => {
    if (ref.current) setHeight(ref.current.getBoundingClientRect().height);
  }, [items.length]);
  useEffect(() => {
    const down = (e: PointerEvent) => {
      const target = e.target as Element;
      if (ref.current?.contains(target) || target.closest?.('[data-testid="writer-slash-trigger-btn"]')) return;
      onClose();
    };
    window.addEventListener("pointerdown", down, true);
    return () => window.removeEventListener("pointerdown", down, true);
  }, [onClose]);
  const place = slashPlace({ x, y }, { width: 232, height }, { width: window.innerWidth, height: window.innerHeight });
  const index = Math.min(highlighted, Math.max(0, items.length - 1));
  return (
    <div ref={ref} className="vm-writer-slash" role="listbox" data-testid="writer-slash-menu" style={{ left: place.left, top: place.top }} onMouseDown={(e) => e.preventDefault()}>
      <div className="vm-writer-slash-head">
        <span>{t("writer.slashMenuTitle")}</span>
        {query !== "" && <span style={{ fontFamily: "var(--vm-font-mono)" }}>/{query}</span>}
      </div>
      {items.length === 0 && <div className="vm-writer-slash-head">{t("writer.slashMenuEmpty")}</div>}
      {items.map((item, i) => {
        const [Icon, color] = ICONS[item.id];
        return (
          <button
            key={item.id}
            type="button"
            role="option"
            aria-selected={i === index}
            className={`vm-writer-slash-item${i === index ? " on" : ""}`}
            data-testid={`writer-slash-item-${item.id}`}
            onMouseEnter={() => onHighlight(i)}
            onClick={() => onSelect(item.id)}
          >
            <Icon size={14} color={color} />
            {t(item.labelKey)}
          </button>
        );
      })}
    </div>
  );
}
