import { invokeShell } from "./core";

/** Shows the file selected in its folder in the desktop's file manager. */
export function revealItemInDir(path: string): Promise<void> {
  return invokeShell("opener.reveal_item_in_dir", { path });
}

/** Opening URLs through the shell is not granted to the page: this always rejects. */
export function openUrl(url: string): Promise<void> {
  return invokeShell("opener.open_url", { url });
}
