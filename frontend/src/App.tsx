// A minimal frame over the store: title bar with tabs, theme and language, the home hub, notices.
import { useEffect } from "react";
import { HomeHub } from "./frame/HomeHub";
import { StatusBar } from "./frame/StatusBar";
import { TitleBar } from "./frame/TitleBar";
import { ToastStack } from "./frame/ToastStack";
import { appStore, failureMessage, useAppStore } from "./store";

function ActiveDocument() {
  const tab = useAppStore((s) => s.tabs.find((t) => t.id === s.activeTabId));
  if (tab === undefined) return <HomeHub />;
  return (
    <section className="vm-editor-host" data-testid="document">
      <div className="vm-home-inner" style={{ padding: 32 }}>
        <h2>{tab.title}</h2>
      </div>
    </section>
  );
}

export function App() {
  useEffect(() => {
    appStore
      .getState()
      .bootstrap()
      .catch((e: unknown) => appStore.getState().pushToast("error", failureMessage(e)));
  }, []);
  const initialized = useAppStore((s) => s.initialized);
  return (
    <div className="vm-shell" data-initialized={initialized ? "true" : "false"}>
      <TitleBar />
      <main className="vm-workspace">
        <ActiveDocument />
      </main>
      <StatusBar />
      <ToastStack />
    </div>
  );
}
