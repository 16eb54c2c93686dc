// The shell's script library. The window and webview modules are not re-exported here: the
// frame imports them on demand, so they stay separate files of the build.
export {
  CLOSE_REQUESTED_EVENT,
  DRAG_DROP_EVENT,
  OPEN_FILES_EVENT,
  getShell,
  hasShell,
  type ShellEvent,
  type ShellObject,
  type UnlistenFn,
} from "./bridge";
export { invoke, invokeShell } from "./core";
export { listen } from "./event";
export { open, save, type DialogFilter, type OpenDialogOptions, type SaveDialogOptions } from "./dialog";
export { openUrl, revealItemInDir } from "./opener";
