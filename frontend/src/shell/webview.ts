// The webview client module, loaded on demand inside the shell: files dragged onto the window
// from other programs, with their file-system paths.
import { DRAG_DROP_EVENT, type ShellEvent, type UnlistenFn } from "./bridge";
import { listen } from "./event";
import { getCurrentWindow, type ShellWindow } from "./window";

export interface Position {
  x: number;
  y: number;
}

export type DragDropEvent =
  | { type: "enter"; paths: string[]; position: Position }
  | { type: "over"; position: Position }
  | { type: "drop"; paths: string[]; position: Position }
  | { type: "leave" };

export class ShellWebview {
  readonly label = "main";
  readonly window: ShellWindow = getCurrentWindow();

  /** One handler for enter, over, drop and leave; resolves with a function that removes it. */
  onDragDropEvent(handler: (event: ShellEvent<DragDropEvent>) => void): Promise<UnlistenFn> {
    return listen<DragDropEvent>(DRAG_DROP_EVENT, handler);
  }
}

const current = new ShellWebview();

export function getCurrentWebview(): ShellWebview {
  return current;
}
