import type { TextGroup } from "../types";

// [English, Turkish]
export const settings: TextGroup = {
  title: ["Settings & Diagnostics", "Ayarlar & Tanılama"],
  general: ["General", "Genel"],
  language: ["Interface Language", "Arayüz Dili"],
  theme: ["Theme", "Tema"],
  themeLight: ["Deep Sea Light", "Deep Sea Aydınlık"],
  themeDark: ["Deep Sea Dark", "Deep Sea Koyu"],
  themeWarm: ["Warm Paper", "Sıcak Kağıt"],
  themeContrast: ["High Contrast", "Yüksek Kontrast"],
  formulaLocale: ["Default Formula Syntax", "Varsayılan Formül Dili"],
  paperSize: ["Default Paper Size", "Varsayılan Kağıt Boyutu"],
  ornivelUrl: ["Ornivel Local Gateway URL", "Ornivel Yerel Ağ Geçidi URL"],
  logsTab: ["Version & Logs", "Sürüm & Loglar"],
  noLogs: ["No log entries recorded yet.", "Henüz kayıtlı log bulunmuyor."],
  saveSettings: ["Save Settings", "Ayarları Kaydet"],
  saved: ["Settings saved", "Ayarlar kaydedildi"],
};
