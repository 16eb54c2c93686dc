// The three hidden file choosers: pictures, slide background images and brand logos. Ribbon and
// menus open them by clicking the input with the matching test id.
import { useRef, type ChangeEvent } from "react";
import { addImage } from "../ops/insert";
import { placeBrandLogo, setBackgroundImage } from "../ops/themes";
import { command, type OpInput, type OpResult } from "../ops/types";
import { useEditorApi } from "./editor_context";

/** Reads a chosen file as a data: address; an unreadable file gives "". */
export function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : "");
    reader.onerror = () => resolve("");
    reader.readAsDataURL(file);
  });
}

export function openPicker(testId: string): void {
  document.querySelector<HTMLInputElement>(`[data-testid="${testId}"]`)?.click();
}

export function FilePickers() {
  const api = useEditorApi();
  const busy = useRef(false);
  const picked = (op: (url: string) => (input: OpInput) => OpResult | null) => async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.currentTarget;
    const file = input.files?.[0];
    input.value = "";
    if (!file || busy.current) return;
    busy.current = true;
    try {
      const url = await readAsDataUrl(file);
      if (url !== "") api.run(command(op(url)));
    } finally {
      busy.current = false;
    }
  };
  const hidden = { display: "none" } as const;
  return (
    <>
      <input type="file" accept="image/*" data-testid="slides-image-input" style={hidden} onChange={picked(addImage)} />
      <input type="file" accept="image/png,image/jpeg,image/webp" data-testid="slides-bg-image-input" style={hidden} onChange={picked(setBackgroundImage)} />
      <input type="file" accept="image/png,image/jpeg,image/webp,image/svg+xml" data-testid="slides-logo-input" style={hidden} onChange={picked(placeBrandLogo)} />
    </>
  );
}
