// While a modal dialog is open it alone takes the keyboard: it gets the focus when it opens, Tab
// goes round its own controls, a key pressed anywhere else reaches nothing (neither the editor
// behind it nor the window's shortcuts), and the focus goes back where it was once it closes.
import { useLayoutEffect, useState, type KeyboardEvent as ReactKeyboardEvent, type RefObject } from "react";

const open: HTMLElement[] = [];
const installed = new WeakSet<Window>();

const FOCUSABLE =
  'button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), a[href], [tabindex]:not([tabindex="-1"]), [contenteditable="true"], [contenteditable=""]';

function shown(el: HTMLElement): boolean {
  return typeof el.checkVisibility === "function" ? el.checkVisibility() : el.closest("[hidden]") === null;
}

function focusables(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(shown);
}

/**
 * Where a dialog's focus starts: its first field, else its default button, else its first control.
 * A layer that answers keys of its own everywhere (the slide show) takes the focus itself.
 */
function firstFocus(dialog: HTMLElement): HTMLElement {
  if (dialog.dataset.modalFocus === "self") return dialog;
  const all = focusables(dialog);
  return (
    all.find((el) => el.matches("input, select, textarea")) ??
    all.find((el) => el.matches(".primary")) ??
    all.find((el) => el.closest(".vm-modal-header") === null) ??
    all[0] ??
    dialog
  );
}

function inside(dialog: HTMLElement, target: EventTarget | null): boolean {
  return target instanceof Node && dialog.contains(target);
}

function onKeyCapture(e: KeyboardEvent): void {
  const top = open[open.length - 1];
  if (top === undefined) return;
  if (!inside(top, e.target)) {
    // A key meant for what lies behind the dialog: nothing there sees it, and the dialog takes the
    // focus. With nothing focused (a control of the dialog went away under it) the key was the dialog's.
    e.preventDefault();
    e.stopImmediatePropagation();
    const into = firstFocus(top);
    into.focus();
    const lost = !(e.target instanceof Node) || e.target === document.body || e.target === document.documentElement || e.target === document;
    if (lost) into.dispatchEvent(new KeyboardEvent(e.type, e));
    return;
  }
  if (e.key !== "Tab" || e.altKey || e.ctrlKey || e.metaKey) return;
  const all = focusables(top);
  const at = document.activeElement;
  if (all.length === 0) {
    e.preventDefault();
    top.focus();
  } else if (e.shiftKey && (at === all[0] || at === top)) {
    e.preventDefault();
    all[all.length - 1].focus();
  } else if (!e.shiftKey && at === all[all.length - 1]) {
    e.preventDefault();
    all[0].focus();
  }
}

function onFocusIn(e: FocusEvent): void {
  const top = open[open.length - 1];
  if (top !== undefined && !inside(top, e.target)) firstFocus(top).focus();
}

/** Puts the guard ahead of every other key listener of the window; the app calls it before it renders. */
export function installModalGuard(target: Window = window): void {
  if (installed.has(target)) return;
  installed.add(target);
  target.addEventListener("keydown", onKeyCapture, true);
  target.addEventListener("keypress", onKeyCapture, true);
  target.document.addEventListener("focusin", onFocusIn, true);
}

/**
 * Makes the element `dialog` points at the window's modal layer while the component is mounted.
 * Spread the answer on that element: keys pressed in it go no further than the dialog's own handlers.
 */
export function useModalLayer(dialog: RefObject<HTMLElement | null>): { tabIndex: -1; onKeyDown: (e: ReactKeyboardEvent) => void } {
  // Taken while rendering, before any control of the dialog focuses itself.
  const [opener] = useState(() => (typeof document === "undefined" ? null : document.activeElement));
  useLayoutEffect(() => {
    const el = dialog.current;
    if (el === null) return;
    installModalGuard();
    // Effects run inner first: a dialog holding one already open lies below it.
    const above = open.findIndex((d) => el.contains(d));
    if (above === -1) open.push(el);
    else open.splice(above, 0, el);
    if (!el.contains(document.activeElement)) firstFocus(el).focus();
    return () => {
      open.splice(open.lastIndexOf(el), 1);
      const lost = document.activeElement === null || document.activeElement === document.body || el.contains(document.activeElement);
      const below = open[open.length - 1];
      if (!lost) return;
      if (opener instanceof HTMLElement && opener.isConnected && (below === undefined || below.contains(opener))) opener.focus();
      else if (below !== undefined) firstFocus(below).focus();
    };
  }, [dialog, opener]);
  return { tabIndex: -1, onKeyDown: stopAtDialog };
}

function stopAtDialog(e: ReactKeyboardEvent): void {
  e.stopPropagation();
}
