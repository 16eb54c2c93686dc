// The window client module, loaded on demand inside the shell: the current window, its close
// request (which the page may veto) and the window operations the page is granted.
import { CLOSE_REQUESTED_EVENT, type UnlistenFn } from "./bridge";
import { invokeShell } from "./core";
import { listen } from "./event";

export class CloseRequestedEvent {
  #prevented = false;

  preventDefault(): void {
    this.#prevented = true;
  }

  isPreventDefault(): boolean {
    return this.#prevented;
  }
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export class ShellWindow {
  readonly label = "main";

  /**
   * Calls the handler on every close request. Unless it calls preventDefault, the window is
   * destroyed once the handler (which may be asynchronous) has finished.
   */
  onCloseRequested(
    handler: (event: CloseRequestedEvent) => void | Promise<void>,
  ): Promise<UnlistenFn> {
    return listen(CLOSE_REQUESTED_EVENT, async () => {
      const request = new CloseRequestedEvent();
      try {
        await handler(request);
      } catch (error) {
        console.error(error);
      }
      if (request.isPreventDefault()) {
        await invokeShell("window.close_vetoed");
      } else {
        await this.destroy();
      }
    });
  }

  /** Asks to close: the close-request handlers run first and may veto it. */
  close(): Promise<void> {
    return invokeShell("window.close");
  }

  /** Closes without asking. */
  destroy(): Promise<void> {
    return invokeShell("window.destroy");
  }

  setTitle(title: string): Promise<void> {
    return invokeShell("window.set_title", { title });
  }

  title(): Promise<string> {
    return invokeShell("window.title");
  }

  setFocus(): Promise<void> {
    return invokeShell("window.set_focus");
  }

  setFullscreen(fullscreen: boolean): Promise<void> {
    return invokeShell("window.set_fullscreen", { fullscreen });
  }

  isFullscreen(): Promise<boolean> {
    return invokeShell("window.is_fullscreen");
  }

  isMaximized(): Promise<boolean> {
    return invokeShell("window.is_maximized");
  }

  innerSize(): Promise<PhysicalSize> {
    return invokeShell("window.inner_size");
  }

  scaleFactor(): Promise<number> {
    return invokeShell("window.scale_factor");
  }
}

const current = new ShellWindow();

export function getCurrentWindow(): ShellWindow {
  return current;
}
