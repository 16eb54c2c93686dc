import type { TextGroup } from "../types";

// [English, Turkish]. The editor that shows these texts adds its rows here.
export const slides: TextGroup = {};
