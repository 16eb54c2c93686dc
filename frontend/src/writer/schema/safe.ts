// Guards for what reaches the page's DOM from a document or a paste: link and image targets, and
// style values that are set one property at a time so a stored value cannot carry extra CSS.

/** The scheme of an address as a browser would read it: white space and control characters dropped, lower case. */
function schemeOf(address: string): string {
  // eslint-disable-next-line no-control-regex
  const squeezed = address.replace(/[\u0000-\u0020\u007f-\u009f\s]+/g, "").toLowerCase();
  const colon = squeezed.indexOf(":");
  if (colon < 0) return "";
  const scheme = squeezed.slice(0, colon);
  return /^[a-z][a-z0-9+.-]*$/.test(scheme) ? scheme : "";
}

/** False for javascript:, vbscript: and data: addresses other than images. */
export function isSafeHref(address: string): boolean {
  const scheme = schemeOf(address);
  if (scheme === "javascript" || scheme === "vbscript") return false;
  if (scheme === "data") {
    // eslint-disable-next-line no-control-regex
    const squeezed = address.replace(/[\u0000-\u0020\u007f-\u009f\s]+/g, "").toLowerCase();
    return squeezed.startsWith("data:image/");
  }
  return true;
}

/** An element with its attributes and style properties set one by one. */
export function element(
  tag: string,
  attrs: Record<string, string | null | undefined>,
  styles: Record<string, string | null | undefined> = {},
): HTMLElement {
  const el = document.createElement(tag);
  for (const [name, value] of Object.entries(attrs)) if (value != null) el.setAttribute(name, value);
  for (const [name, value] of Object.entries(styles)) if (value != null && value !== "") el.style.setProperty(name, value);
  return el;
}
