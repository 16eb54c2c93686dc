// Text documents: the blank document and the report, CV, contract and meeting-minutes templates.
// Template texts are Turkish whatever the interface language.
import type {
  HeaderFooter,
  InlineNode,
  PageSetup,
  TableCellData,
  TableRowData,
  TextAlign,
  WriterBlock,
  WriterDocument,
} from "../model";
import { plainMarks } from "../model";
import { nowIso } from "../util/time";
import { metadataAt, metadataWithTimes, type MetadataFields } from "./shared";

const ACCENT = "#0E6785";
const MUTED = "#475569";
const TEAL = "#0D8A78";
const HEADER_CELL_BG = "#E9F2F9";

const plain = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks() });
const bold = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks({ bold: true }) });
const accent = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks({ bold: true, color: ACCENT }) });
const muted = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks({ color: MUTED }) });
const italic = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks({ italic: true }) });
const tealBold = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks({ bold: true, color: TEAL }) });

const heading = (level: number, runs: InlineNode[], align: TextAlign = "left"): WriterBlock => ({
  type: "heading",
  level,
  align,
  runs,
});
const paragraph = (runs: InlineNode[], align: TextAlign = "left"): WriterBlock => ({ type: "paragraph", align, runs });
const rule = (): WriterBlock => ({ type: "horizontalRule" });

function cell(run: InlineNode, background: string | null, align: TextAlign | null): TableCellData {
  return { blocks: [paragraph([run])], colspan: 1, rowspan: 1, background, align };
}

/** A table whose first row is the header; every cell holds one paragraph with one run. */
function table(header: InlineNode[], body: InlineNode[][], align: TextAlign | null): WriterBlock {
  const rows: TableRowData[] = [
    { cells: header.map((run) => cell(run, HEADER_CELL_BG, align)), isHeader: true },
    ...body.map((row) => ({ cells: row.map((run) => cell(run, null, align)), isHeader: false })),
  ];
  return { type: "table", rows };
}

function pageSetup(top: number, bottom: number, left: number, right: number): PageSetup {
  return {
    size: "a4",
    widthPt: 595.28,
    heightPt: 841.89,
    landscape: false,
    margins: { topPt: top, bottomPt: bottom, leftPt: left, rightPt: right },
    watermark: null,
    columns: 1,
  };
}

const band = (left: string, center: string, right: string, showPageNumber: boolean): HeaderFooter => ({
  left,
  center,
  right,
  showPageNumber,
});

function document(
  meta: WriterDocument["metadata"],
  setup: PageSetup,
  header: HeaderFooter,
  footer: HeaderFooter,
  blocks: WriterBlock[],
): WriterDocument {
  return { metadata: meta, pageSetup: setup, header, footer, blocks, comments: [], passthrough: [] };
}

export function blankWriterDocument(title = "Yeni Belge"): WriterDocument {
  const fields: MetadataFields = { title, language: "tr" };
  return document(
    metadataWithTimes(fields, nowIso(), nowIso()),
    pageSetup(72, 72, 72, 72),
    band("", "", "", false),
    band("", "", "", true),
    [heading(1, [bold(title)]), paragraph([plain("")])],
  );
}

export function reportTemplate(): WriterDocument {
  const doc = blankWriterDocument("2026 Q4 Yönetici Raporu");
  return {
    ...doc,
    header: band("", "Dranvik — Gizli İç Rapor", "", false),
    blocks: [
      heading(1, [bold("2026 Q4 Ürün & Büyüme Raporu")]),
      paragraph([
        plain("Bu belge "),
        bold("Verbrel"),
        plain(" üzerinde oluşturulmuştur ve gerçek .docx, .odt, Markdown ve vektör PDF formatlarına kayıpsız aktarılabilir."),
      ]),
      heading(2, [bold("Temel Performans Göstergeleri (KPI)")]),
      table(
        [bold("Metrik"), bold("Q3 2026"), bold("Q4 2026"), bold("Değişim")],
        [
          [plain("Aktif Kullanıcılar"), plain("48.200"), bold("64.950"), tealBold("+%34,7")],
          [plain("Çevrimdışı Belge İşleme"), plain("%98,9"), bold("%100"), tealBold("+1,1 puan")],
        ],
        null,
      ),
      {
        type: "blockquote",
        blocks: [
          paragraph([
            italic(
              "“Aboneliksiz, tamamen yerel ve yüksek performanslı üretkenlik yazılımları modern ekiplerin bir numaralı tercihidir.”",
            ),
          ]),
        ],
      },
    ],
  };
}

export function cvTemplate(): WriterDocument {
  return document(
    metadataAt({
      title: "Modern Özgeçmiş (CV)",
      subject: "Curriculum Vitae",
      keywords: "cv, resume, özgeçmiş",
      language: "tr",
    }),
    pageSetup(54, 54, 60, 60),
    band("", "ÖZGEÇMİŞ · CURRICULUM VITAE", "", false),
    band("", "", "", true),
    [
      heading(1, [accent("AD SOYAD")]),
      paragraph([
        muted("Kıdemli Yazılım Mimarı  ·  İstanbul, Türkiye  ·  ad.soyad@example.com  ·  github.com/adsoyad"),
      ]),
      rule(),
      heading(2, [bold("Profesyonel Özet")]),
      paragraph([
        plain(
          "Yüksek performanslı masaüstü ve bulut sistemleri geliştirme konusunda 8+ yıl deneyim. Güvenli mimari, sıfır gecikmeli kullanıcı arayüzleri ve çapraz platform ürün teslimatı.",
        ),
      ]),
      heading(2, [bold("Deneyim")]),
      {
        type: "bulletList",
        items: [
          [
            paragraph([
              bold("Baş Mühendis — Şirket A (2023 – Günümüz): "),
              plain("C++ & TypeScript çekirdek mimarisi, %65 bellek azaltımı ve çevrimdışı belge motoru tasarımı."),
            ]),
          ],
          [
            paragraph([
              bold("Kıdemli Geliştirici — Şirket B (2020 – 2023): "),
              plain("Gerçek zamanlı analiz panelleri, CI/CD otomasyonu ve 120 FPS görselleştirme bileşenleri."),
            ]),
          ],
        ],
      },
      heading(2, [bold("Yetenekler & Eğitim")]),
      table(
        [bold("Alan"), bold("Teknolojiler / Detay")],
        [
          [bold("Diller"), plain("C++, TypeScript, Python, Go, SQL")],
          [bold("Eğitim"), plain("Bilgisayar Mühendisliği (Lisans)")],
        ],
        "left",
      ),
    ],
  );
}

export function contractTemplate(): WriterDocument {
  return document(
    metadataAt({
      title: "Hizmet & Gizlilik Sözleşmesi (NDA)",
      subject: "Kurumsal Sözleşme ve Gizlilik Taahhütnamesi",
      keywords: "sözleşme, nda, gizlilik, kurumsal",
      language: "tr",
    }),
    pageSetup(56, 56, 60, 60),
    band("{{Şirket_Adı}}", "GİZLİLİK VE HİZMET SÖZLEŞMESİ", "Ref: {{Belge_No}}", false),
    band("Gizli Belge · KVKK Uyumlu", "", "", true),
    [
      heading(1, [accent("GİZLİLİK VE HİZMET SÖZLEŞMESİ (NDA)")], "center"),
      paragraph([muted("Sözleşme No: {{Belge_No}}  ·  Tarih: {{Tarih}}")], "center"),
      rule(),
      heading(2, [accent("1. Taraflar ve Konu")]),
      paragraph([
        plain(
          "İşbu sözleşme, bir tarafta {{Şirket_Adı}} (“Hizmet Sağlayıcı”) ile diğer tarafta {{Ad_Soyad}} (“Müşteri”) arasında {{Tarih}} tarihinde akdedilmiştir. Sözleşmenin toplam hizmet bedeli {{Tutar}} (KDV hariç) olarak kararlaştırılmıştır.",
        ),
      ]),
      heading(2, [accent("2. Gizlilik ve KVKK Taahhütleri")]),
      {
        type: "orderedList",
        start: 1,
        items: [
          "Taraflar, işbu çalışma kapsamında erişilen tüm teknik, ticari ve kişisel verileri üçüncü kişilerle paylaşmamayı taahhüt eder.",
          "Gizlilik yükümlülüğü sözleşme bitiminden itibaren 5 (beş) yıl boyunca yürürlükte kalır.",
          "Belge üzerindeki tüm şablon yer tutucuları “Ekle → Şablon Alanları” aracından tek tıkla doldurulabilir ve PDF Studio ile SHA-256 mühürlenebilir.",
        ].map((text) => [paragraph([plain(text)])]),
      },
      heading(2, [accent("3. İmza ve Onay")]),
      table(
        [bold("Hizmet Sağlayıcı"), bold("Müşteri / Yetkili")],
        [
          [plain("Kurum: {{Şirket_Adı}}"), plain("Ad Soyad: {{Ad_Soyad}}")],
          [plain("Tarih / İmza: {{Tarih}}"), plain("Tarih / İmza:")],
        ],
        "left",
      ),
    ],
  );
}

/** Today's date as the page writes it for Turkish (day, month and year joined by points). */
export function turkishToday(now: Date = new Date()): string {
  return now.toLocaleDateString("tr-TR");
}

export function meetingTemplate(now: Date = new Date()): WriterDocument {
  const today = turkishToday(now);
  const run = (text: string, isBold = false, color: string | null = null): InlineNode => ({
    type: "text",
    text,
    marks: plainMarks({ bold: isBold, color }),
  });
  return document(
    metadataAt(
      {
        title: "Toplantı Tutanağı & Kararlar",
        subject: "Haftalık Ekip Toplantı Tutanağı",
        keywords: "toplantı, tutanak, karar, aksiyon",
        language: "tr",
      },
      now.toISOString(),
    ),
    pageSetup(64, 64, 64, 64),
    band("TOPLANTI TUTANAĞI", "{{PROJE_ADI}}", today, false),
    band("", "Velmora · Kurumsal Tutanak", "", true),
    [
      heading(1, [run("Haftalık Proje Toplantı Tutanağı", true, ACCENT)]),
      paragraph([
        run("Tarih: ", true),
        run(`${today}  ·  `),
        run("Toplantı Lideri: ", true),
        run("{{TOPLANTI_LIDERI}}  ·  "),
        run("Katılımcılar: ", true),
        run("{{KATILIMCILAR}}"),
      ]),
      rule(),
      heading(2, [run("1. Gündem Maddeleri")]),
      paragraph([run("☐ Önceki hafta aksiyon maddelerinin gözden geçirilmesi")]),
      paragraph([run("☐ Ürün yol haritası ve teslimat takvimi güncellemesi")]),
      paragraph([run("☐ Riskler, bütçe sapmaları ve kaynak ihtiyaçları")]),
      heading(2, [run("2. Alınan Kararlar & Aksiyon Planı")]),
      table(
        [run("Aksiyon / Görev", true), run("Sorumlu", true), run("Termin", true), run("Durum", true)],
        [
          [run("Tasarım dokümanının onaylanması"), run("Ürün Ekibi"), run("Cuma 17:00"), run("Devam Ediyor")],
          [run("Performans ve güvenlik test raporu"), run("Mühendislik"), run("Salı 14:00"), run("Planlandı")],
        ],
        "left",
      ),
      heading(2, [run("3. Sonraki Toplantı")]),
      {
        type: "blockquote",
        blocks: [
          paragraph([
            run("Bir sonraki değerlendirme toplantısı "),
            run("{{SONRAKI_TARIH}}", true, ACCENT),
            run(" tarihinde yapılacaktır."),
          ]),
        ],
      },
    ],
  );
}
