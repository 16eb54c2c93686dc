// Inside the desktop shell: files dropped on the window, the window's close request and its title.
// The shell's window and webview modules are loaded only here, on first use.
import { useEffect, useState } from "react";
import { getBackend } from "../backend/get_backend";
import { appStore } from "../store";
import type { AppState } from "../store/types";
import { APP_NAME } from "../version";
import { offerPictureDrop } from "./picture_drop";

/** The window's title: the active document's name before the product's, as the task bar lists it. */
export function windowTitle({ tabs, activeTabId }: Pick<AppState, "tabs" | "activeTabId">): string {
  const active = tabs.find((tab) => tab.id === activeTabId);
  return active ? `${active.title} \u2014 ${APP_NAME}` : APP_NAME;
}

/** Whether the drop overlay is shown. */
export function useDesktopEvents(): boolean {
  const [dropping, setDropping] = useState(false);
  useEffect(() => {
    if (!getBackend().isNative) return;
    let disposed = false;
    const stops: (() => void)[] = [];
    const keep = (stop: () => void) => (disposed ? stop() : stops.push(stop));

    void import("../shell/webview").then(async ({ getCurrentWebview }) => {
      keep(
        await getCurrentWebview().onDragDropEvent(({ payload }) => {
          if (payload.type === "enter" || payload.type === "over") setDropping(true);
          else if (payload.type === "leave") setDropping(false);
          else {
            setDropping(false);
            // The shell gives the point in device pixels.
            const scale = window.devicePixelRatio || 1;
            const read = (path: string) => import("../shell/core").then(({ invokeShell }) => invokeShell<string>("drop.read_picture", { path }));
            const rest = offerPictureDrop(payload.paths, payload.position.x / scale, payload.position.y / scale, read);
            for (const path of rest) void appStore.getState().openPath(path);
          }
        }),
      );
    });
    void import("../shell/window").then(async ({ getCurrentWindow }) => {
      keep(
        await getCurrentWindow().onCloseRequested((event) => {
          if (appStore.getState().vetoWindowClose()) event.preventDefault();
        }),
      );
      // Sent only when the shown name changes, not on every edit.
      let shown = APP_NAME;
      const follow = (state: AppState) => {
        const title = windowTitle(state);
        if (title === shown) return;
        shown = title;
        void getCurrentWindow().setTitle(title);
        // A printed PDF takes its title from the page's.
        document.title = title;
      };
      follow(appStore.getState());
      keep(appStore.subscribe(follow));
    });
    return () => {
      disposed = true;
      for (const stop of stops) stop();
    };
  }, []);
  return dropping;
}
