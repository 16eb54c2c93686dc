// The audit dialog's operations on the editor: jump, fix one, fix all.
import type { OpInput, OpResult } from "../ops/types";
import { fixAllAuditIssues, fixAuditIssue, type AuditIssue } from "./audit";

export const jumpToIssue = (slideIndex: number, elementId: string | null) => ({ deck }: OpInput): OpResult | null =>
  slideIndex < 0 || slideIndex >= deck.slides.length
    ? null
    : { state: { activeIdx: slideIndex, selectedId: elementId, selectedIds: new Set(), auditOpen: false, sorterOpen: false } };

export const fixOne = (issue: AuditIssue) => ({ deck }: OpInput): OpResult => ({
  deck: fixAuditIssue(deck, issue),
  notice: { tone: "success", key: "slides.auditFixedOne" },
});

export const fixAll = (issues: readonly AuditIssue[]) => ({ deck }: OpInput): OpResult => ({
  deck: fixAllAuditIssues(deck, issues),
  notice: { tone: "success", key: "slides.auditFixedAll", values: { count: issues.length } },
});
