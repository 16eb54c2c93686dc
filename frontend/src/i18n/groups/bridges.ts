import type { TextGroup } from "../types";

// [English, Turkish]
export const bridges: TextGroup = {
  title: ["Dranvik Ecosystem & Local AI", "Dranvik Ekosistemi & Yerel AI"],
  ornivelStatus: ["Ornivel Local AI", "Ornivel Yerel AI"],
  connected: ["Connected", "Bağlı"],
  offline: ["Not Running", "Çalışmıyor"],
  promptPlaceholder: [
    "Ask local AI to polish text, write a formula, or outline slides...",
    "Yerel AI'dan metni düzenlemesini, formül yazmasını veya slayt taslağı üretmesini isteyin...",
  ],
  sendPrompt: ["Run Local AI", "Yerel AI Çalıştır"],
  insertResult: ["Insert into Document", "Belgeye Ekle"],
  companionApps: ["Companion Suite Apps", "Yardımcı Suite Uygulamaları"],
  refresh: ["Refresh Status", "Durumu Yenile"],
};
