// Inside the desktop shell: files dropped on the window and the window's close request. The
// shell's window and webview modules are loaded only here, on first use.
import { useEffect, useState } from "react";
import { getBackend } from "../backend/get_backend";
import { appStore } from "../store";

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
            for (const path of payload.paths) void appStore.getState().openPath(path);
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
    });
    return () => {
      disposed = true;
      for (const stop of stops) stop();
    };
  }, []);
  return dropping;
}
