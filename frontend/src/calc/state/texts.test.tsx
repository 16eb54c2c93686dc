// @vitest-environment jsdom
// A text looked up once per language still follows a switch of the interface language.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterAll, expect, it } from "vitest";
import { initI18n } from "../../i18n";
import { useText } from "./texts";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterAll(() => void initI18n("en"));

function Label() {
  return <span>{useText("calc.gridLabel")}</span>;
}

it("shows the text of the language switched to", () => {
  initI18n("en");
  const host = document.createElement("div");
  const root = createRoot(host);
  act(() => root.render(<Label />));
  const english = host.textContent;
  act(() => void initI18n("tr"));
  expect(host.textContent).toBe(initI18n().t("calc.gridLabel"));
  expect(host.textContent).not.toBe(english);
  act(() => root.unmount());
});
