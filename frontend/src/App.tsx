// The page's root: title bar, workspace, status bar, and every dialog (each renders nothing while closed).
import { useEffect } from "react";
import { CommandPalette } from "./palette/CommandPalette";
import { GuidedNoticeDialog } from "./frame/dialogs/GuidedNoticeDialog";
import { UnsavedChangesDialog } from "./frame/dialogs/UnsavedChangesDialog";
import { VersionHistoryDialog } from "./frame/dialogs/VersionHistoryDialog";
import { StatusBar } from "./frame/StatusBar";
import { TitleBar } from "./frame/TitleBar";
import { ToastStack } from "./frame/ToastStack";
import { useDesktopEvents } from "./frame/useDesktopEvents";
import { useWindowKeys } from "./frame/useWindowKeys";
import { Workspace } from "./frame/Workspace";
import { DocumentPropertiesDialog } from "./properties/DocumentPropertiesDialog";
import { SettingsDialog } from "./settings/SettingsDialog";
import { ShortcutsDialog } from "./shortcuts/ShortcutsDialog";
import { appStore, useAppStore } from "./store";

export function App() {
  useEffect(() => {
    void appStore.getState().bootstrap();
  }, []);
  useWindowKeys();
  const dropping = useDesktopEvents();
  const initialized = useAppStore((s) => s.initialized);
  return (
    <div className="vm-shell" data-initialized={initialized ? "true" : "false"}>
      <TitleBar />
      <Workspace dropping={dropping} />
      <StatusBar />
      <CommandPalette />
      <DocumentPropertiesDialog />
      <VersionHistoryDialog />
      <ShortcutsDialog />
      <SettingsDialog />
      <UnsavedChangesDialog />
      <GuidedNoticeDialog />
      <ToastStack />
    </div>
  );
}
