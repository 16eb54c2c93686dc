// The find bar's operations on the editor.
import type { OpInput, OpResult } from "../ops/types";
import { findInPresentation, replaceInPresentation } from "./find_replace";

export const setFindQuery = (findQuery: string) => (): OpResult => ({ state: { findQuery, findCurrent: 0 } });

export const stepFind = (d: 1 | -1) => ({ deck, ed }: OpInput): OpResult | null => {
  const matches = findInPresentation(deck, ed.findQuery);
  if (matches.length === 0) return null;
  const current = (((ed.findCurrent + d) % matches.length) + matches.length) % matches.length;
  const m = matches[current];
  return { state: { findCurrent: current, activeIdx: m.slideIdx, selectedId: m.elementId, selectedIds: new Set(), sorterOpen: false } };
};

export const replaceAll = ({ deck, ed }: OpInput): OpResult | null => {
  const { presentation, replacedCount } = replaceInPresentation(deck, ed.findQuery, ed.findReplacement);
  return replacedCount > 0 ? { deck: presentation, notice: { tone: "success", key: "slides.replacedCount", values: { count: replacedCount } } } : null;
};
