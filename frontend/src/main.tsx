import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles";
import { initI18n } from "./i18n";
import { App } from "./App";

initI18n();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
