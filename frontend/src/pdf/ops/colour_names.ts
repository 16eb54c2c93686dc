// The name a colour button is read out and shown by: the key of its word in the interface texts.
const NAMES: Record<string, string> = {
  "rgba(254, 240, 138, 0.55)": "yellow",
  "rgba(187, 247, 208, 0.55)": "green",
  "rgba(186, 230, 253, 0.55)": "lightBlue",
  "rgba(251, 207, 232, 0.55)": "pink",
  "#fef3c7": "yellow",
  "#bbf7d0": "green",
  "#bae6fd": "lightBlue",
  "#fbcfe8": "pink",
  "#0e6785": "cobalt",
  "#dc2626": "red",
  "#059669": "green",
  "#1e293b": "slate",
  "#0f172a": "black",
  "#1d4ed8": "blue",
};

/** The key of the colour's name; null for a colour the buttons do not offer. */
export function colourNameKey(colour: string): string | null {
  const name = NAMES[colour.toLowerCase()];
  return name === undefined ? null : `pdf.colour_${name}`;
}
