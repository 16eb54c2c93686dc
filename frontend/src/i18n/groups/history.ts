import type { TextGroup } from "../types";

// [English, Turkish]
export const history: TextGroup = {
  btn: ["History", "Geçmiş"],
  title: ["Version History & Checkpoints", "Sürüm Geçmişi ve Kontrol Noktaları"],
  labelPlaceholder: [
    "Checkpoint name (e.g. Draft v1, Final review)...",
    "Kontrol noktası adı (örn. Taslak v1, Son revizyon)...",
  ],
  saveCheckpoint: ["Save Checkpoint", "Kaydet"],
  empty: [
    "No saved checkpoints yet. Save a checkpoint anytime to revert cleanly later.",
    "Henüz kontrol noktası yok. İstediğiniz an geri dönebilmek için bir nokta kaydedebilirsiniz.",
  ],
  restore: ["Restore", "Geri Yükle"],
  delete: ["Delete checkpoint", "Kontrol noktasını sil"],
  savedToast: ["Checkpoint saved to version history", "Kontrol noktası sürüm geçmişine kaydedildi"],
  restoredToast: [
    'Restored checkpoint "{{label}}" (undoable with ⌘Z)',
    '"{{label}}" kontrol noktası geri yüklendi (⌘Z ile geri alınabilir)',
  ],
};
