import { StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import "./styles";
import { initI18n } from "./i18n";
import { App } from "./App";
import { getBackend } from "./backend/get_backend";
import { appStore, initialState } from "./store";
import { installKeyNames } from "./shell/key_names";
import { installModalGuard } from "./frame/modal_layer";
import { installPasteAfterCopy } from "./shell/clipboard";

initI18n();
installKeyNames();
installModalGuard();
installPasteAfterCopy();

const container = document.getElementById("root")!;
let root: Root = mount();

function mount(): Root {
  const next = createRoot(container);
  next.render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  return next;
}

// In a plain browser the in-page back end outlives the front end, so a test can restart the
// front end over the same back end and see what a real restart would offer (recovery snapshots).
getBackend();
const hook = window.__vmTest;
if (hook !== undefined) {
  hook.reloadFrontEnd = () => {
    root.unmount();
    appStore.setState(initialState());
    root = mount();
  };
}
