import type { TextGroup } from "../types";

// [English, Turkish]. The editor that shows these texts adds its rows here.
export const calc: TextGroup = {
  openLink: ["Open Link", "Bağlantıyı Aç"],
  chartBar: ["Bar", "Sütun"],
  chartLine: ["Line", "Çizgi"],
  chartPie: ["Pie", "Pasta"],
};
