import type { TextGroup } from "../types";

// [English, Turkish]
export const home: TextGroup = {
  createNew: ["Create New Document", "Yeni Belge Oluştur"],
  templates: ["Quick Templates", "Hızlı Şablonlar"],
  recentFiles: ["Recent Files", "Son Dosyalar"],
  noRecent: [
    "No recent files yet — create a document or open an existing .docx, .odt, .xlsx, .ods, .pptx, .odp or .pdf file.",
    "Henüz açılmış dosya yok — yeni bir belge oluşturun veya mevcut .docx, .odt, .xlsx, .ods, .pptx, .odp ya da .pdf dosyanızı açın.",
  ],
  writerTitle: ["Verbrel", "Verbrel"],
  writerDesc: ["Paginated Word alternative (.docx, .odt, .md, PDF)", "Sayfalı Word alternatifi (.docx, .odt, .md, PDF)"],
  calcTitle: ["Cifrano", "Cifrano"],
  calcDesc: [
    "Formulas, charts & sheets (.xlsx, .ods, .csv)",
    "Formüllü hesap tablosu ve grafikler (.xlsx, .ods, .csv)",
  ],
  slidesTitle: ["Diapreo", "Diapreo"],
  slidesDesc: [
    "Vector decks & Presenter Mode (.pptx, .odp)",
    "Vektör sunum ve tam ekran Sunum Modu (.pptx, .odp)",
  ],
  pdfTitle: ["PDF Viewer & Signer", "PDF Görüntüleyici & İmza"],
  pdfDesc: [
    "Inspect, annotate & add SHA-256 seals to PDFs",
    "PDF inceleme, not ekleme ve SHA-256 mühürleme",
  ],
  tplReport: ["Executive Report (Writer)", "Yönetici Raporu (Writer)"],
  tplReportDesc: [
    "Formatted heading hierarchy, KPI table & summary",
    "Başlık hiyerarşisi, KPI tablosu ve özet şablonu",
  ],
  tplBudget: ["Monthly Budget + Formulas (Calc)", "Aylık Bütçe & Formüller (Calc)"],
  tplBudgetDesc: [
    "Live SUM, IF & VAT calculations with embedded chart",
    "Canlı TOPLA, EĞER ve KDV hesapları + gömülü grafik",
  ],
  tplPitch: ["Product Pitch Deck (Slides)", "Ürün Sunumu (Slides)"],
  tplPitchDesc: [
    "3-slide Deep Sea Glass presentation with speaker notes",
    "Konuşmacı notlu 3 slaytlık Deep Sea Glass sunum",
  ],
  tplSamplePdf: ["Sample Contract PDF (Signable)", "Örnek Sözleşme PDF (İmzalanabilir)"],
  tplSamplePdfDesc: [
    "Ready-to-sign contract PDF to test annotations & seals",
    "Anotasyon ve SHA-256 mühür testi için hazır sözleşme",
  ],
  tplCv: ["Modern Resume / CV (Writer)", "Modern Özgeçmiş / CV (Writer)"],
  tplCvDesc: [
    "Clean A4 CV layout with structured experience & skills table",
    "Düzenli A4 özgeçmiş tasarımı, deneyim listesi ve yetenek tablosu",
  ],
  tplKpi: ["Sales & KPI Dashboard (Calc)", "Satış & KPI Paneli (Calc)"],
  tplKpiDesc: [
    "Live IFS, LARGE & conditional formatting green/red targets",
    "Canlı EĞERLER, BÜYÜK ve yeşil/kırmızı koşullu hedef kuralları",
  ],
  tplContract: ["Service Contract & NDA (Writer)", "Resmi Sözleşme & NDA (Writer)"],
  tplContractDesc: [
    "Auto-fillable {{...}} smart template fields, 3-zone header & signatures",
    "{{...}} akıllı şablon alanlı, 3 bölgeli üst bilgili ve imza bloklu",
  ],
  tplInvoice: ["Invoice & Proposal (Calc)", "Fatura & Ticari Teklif (Calc)"],
  tplInvoiceDesc: [
    "Named VAT rate (KDV_ORANI), status dropdown validation & live totals",
    "KDV_ORANI ad tanımlı, açılır durum listeli ve otomatik toplamlı",
  ],
  catAll: ["All", "Tümü"],
  tplSearch: ["Search templates...", "Şablonlarda ara..."],
  tplMeeting: ["Meeting Minutes (Writer)", "Toplantı Tutanağı (Writer)"],
  tplMeetingDesc: [
    "Agenda, decisions, owner table & interactive ☐ action items",
    "Gündem, kararlar, sorumlu tablosu ve ☐ takip maddeleri",
  ],
  tplProject: ["Project Tracker (Calc)", "Proje Takip Çizelgesi (Calc)"],
  tplProjectDesc: [
    "Status dropdowns, completion formulas, colored sheet tab & summary",
    "Durum açılır listesi, tamamlanma yüzdesi, renkli sekme ve özet formüller",
  ],
  tplTraining: ["Training & Onboarding Deck (Slides)", "Eğitim & Onboarding Sunumu (Slides)"],
  tplTrainingDesc: [
    "3-slide corporate training deck with roadmap & speaker notes",
    "3 slaytlık kurumsal eğitim, yol haritası ve konuşmacı notları",
  ],
};
