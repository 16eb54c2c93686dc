// The function catalogue: one working example per function, in English and in Turkish form, by
// category. Turkish forms use Turkish names, "; " between arguments, DOĞRU/YANLIŞ and Turkish words in
// text arguments; decimals are written with "." in both.

export interface FunctionExample {
  en: string;
  tr: string;
  descEn: string;
  descTr: string;
}

export interface FunctionCategory {
  id: string;
  labelTr: string;
  labelEn: string;
  items: FunctionExample[];
}

type Row = [en: string, tr: string, descEn: string, descTr: string];
const rows = (list: Row[]): FunctionExample[] => list.map(([en, tr, descEn, descTr]) => ({ en, tr, descEn, descTr }));

const math: Row[] = [
  ["=SUM(A1:A10)", "=TOPLA(A1:A10)", "Sum of numbers", "Aralık toplamı"],
  ["=AVERAGE(A1:A10)", "=ORTALAMA(A1:A10)", "Average of numbers", "Aralık ortalaması"],
  ["=SUBTOTAL(9, A1:A10)", "=ALTTOPLAM(9; A1:A10)", "Subtotal (9=Sum)", "Alt toplam (9=Topla)"],
  ["=LARGE(A1:A10, 2)", "=BÜYÜK(A1:A10; 2)", "Second largest value", "En büyük ikinci değer"],
  ["=RANK(A1, A1:A10)", "=RANK(A1; A1:A10)", "Rank of a value in a list", "Değerin listedeki sırası"],
  ["=STDEV(A1:A10)", "=STDSAPMA(A1:A10)", "Sample standard deviation", "Örnek standart sapma"],
  ["=CORREL(A1:A10, B1:B10)", "=KORELASYON(A1:A10; B1:B10)", "Correlation coefficient", "Korelasyon katsayısı"],
  ["=SLOPE(B1:B10, A1:A10)", "=EĞİM(B1:B10; A1:A10)", "Slope of the regression line", "Regresyon doğrusunun eğimi"],
  ["=SUMPRODUCT(A1:A10, B1:B10)", "=TOPLA.ÇARPIM(A1:A10; B1:B10)", "Sum of pairwise products", "Karşılıklı çarpımların toplamı"],
  ["=STANDARDIZE(75, 70, 5)", "=STANDARTLAŞTIRMA(75; 70; 5)", "Z-score of a value", "Değerin z-puanı"],
  ["=ROMAN(2024)", "=ROMEN(2024)", "Number in Roman numerals", "Sayıyı Romen rakamıyla yaz"],
  ["=DEC2HEX(255)", "=ONLUK2ONALTILIK(255)", "Decimal to hexadecimal", "Onluktan onaltılığa çevir"],
  ['=CONVERT(100, "km", "mi")', '=ÇEVİR(100; "km"; "mi")', "Convert units (km to miles)", "Birim dönüştür (km → mil)"],
  ["=PERCENTOF(A1:A3, A1:A10)", "=YÜZDESİ(A1:A3; A1:A10)", "Share of a subset in the total", "Alt kümenin toplamdaki payı"],
  ["=CHISQ.DIST(3.84, 1, TRUE)", "=KİKARE.DAĞ(3.84; 1; DOĞRU)", "Chi-squared distribution (cumulative)", "Ki-kare dağılımı (kümülatif)"],
  ["=T.DIST.2T(1.96, 20)", "=T.DAĞ.2K(1.96; 20)", "Two-tailed Student t p-value", "Student t iki kuyruklu p-değeri"],
  ["=Z.TEST(A1:A10, 5)", "=Z.TEST(A1:A10; 5)", "One-tailed z-test p-value", "Tek kuyruklu z-testi p-değeri"],
  ["=F.DIST(2.5, 3, 10, TRUE)", "=F.DAĞ(2.5; 3; 10; DOĞRU)", "F distribution (cumulative)", "F dağılımı (kümülatif)"],
  ["=BETA.DIST(0.4, 2, 3, TRUE)", "=BETA.DAĞ(0.4; 2; 3; DOĞRU)", "Beta distribution (cumulative)", "Beta dağılımı (kümülatif)"],
  ["=T.INV.2T(0.05, 20)", "=T.TERS.2K(0.05; 20)", "Two-tailed Student t critical value", "Student t iki kuyruklu kritik değer"],
  ["=CONFIDENCE.T(0.05, 2.5, 30)", "=GÜVENİRLİK.T(0.05; 2.5; 30)", "Confidence half-width (Student t)", "Güven aralığı yarı genişliği (Student t)"],
  ["=ERF(1)", "=HATAİŞLEV(1)", "Error function", "Hata işlevi"],
  ["=COMPLEX(3, 4)", "=KARMAŞIK(3; 4)", "Complex number 3+4i", "3+4i karmaşık sayısı"],
  ['=IMABS("3+4i")', '=SANALMUTLAK("3+4i")', "Modulus of a complex number", "Karmaşık sayının modülü"],
  ['=IMSUM("3+4i", "1-2i")', '=SANALTOPLA("3+4i"; "1-2i")', "Sum of complex numbers", "Karmaşık sayıların toplamı"],
  ['=HEX2BIN("1F")', '=ONALTILIK2İKİLİK("1F")', "Hexadecimal to binary", "Onaltılıktan ikiliğe çevir"],
  ['=IMPRODUCT("3+4i", "1-2i")', '=SANALÇARP("3+4i"; "1-2i")', "Product of complex numbers", "Karmaşık sayıların çarpımı"],
  ['=IMDIV("3+4i", "1-2i")', '=SANALBÖL("3+4i"; "1-2i")', "Quotient of complex numbers", "Karmaşık sayıların bölümü"],
  ['=IMSQRT("-4")', '=SANALKAREKÖK("-4")', "Square root of a complex number", "Karmaşık sayının karekökü"],
  ['=IMPOWER("1+i", 2)', '=SANALÜS("1+i"; 2)', "Power of a complex number", "Karmaşık sayının kuvveti"],
  ["=BESSELJ(1.5, 1)", "=BESSELJ(1.5; 1)", "Bessel function Jn", "Bessel işlevi Jn"],
  ["=BESSELI(1.5, 1)", "=BESSELI(1.5; 1)", "Modified Bessel function In", "Değiştirilmiş Bessel işlevi In"],
  ['=IMLOG10("3+4i")', '=SANALLOG10("3+4i")', "Base-10 logarithm of a complex number", "Karmaşık sayının 10 tabanlı logaritması"],
  ['=IMTAN("1+i")', '=SANALTAN("1+i")', "Tangent of a complex number", "Karmaşık sayının tanjantı"],
  ['=IMSINH("1+i")', '=SANALSİNH("1+i")', "Hyperbolic sine of a complex number", "Karmaşık sayının hiperbolik sinüsü"],
  ['=IMSEC("1+i")', '=SANALSEK("1+i")', "Secant of a complex number", "Karmaşık sayının sekantı"],
  ["=BESSELY(2.5, 1)", "=BESSELY(2.5; 1)", "Bessel function Yn", "Bessel işlevi Yn"],
  ["=BESSELK(1.5, 1)", "=BESSELK(1.5; 1)", "Modified Bessel function Kn", "Değiştirilmiş Bessel işlevi Kn"],
  ["=T.TEST(A1:A10, B1:B10, 2, 1)", "=T.TEST(A1:A10; B1:B10; 2; 1)", "Paired t-test p-value", "Eşleştirilmiş t-testi p-değeri"],
  ["=F.TEST(A1:A10, B1:B10)", "=F.TEST(A1:A10; B1:B10)", "F-test of two variances", "İki varyansın F-testi"],
  ["=CHISQ.TEST(A1:B3, D1:E3)", "=KİKARE.TEST(A1:B3; D1:E3)", "Chi-squared test of independence", "Ki-kare bağımsızlık testi"],
  ["=MDETERM(A1:B2)", "=DETERMİNANT(A1:B2)", "Determinant of a matrix", "Matrisin determinantı"],
  ["=SKEW.P(A1:A10)", "=ÇARPIKLIK.P(A1:A10)", "Population skewness", "Popülasyon çarpıklığı"],
  ["=PERCENTILE.EXC(A1:A10, 0.9)", "=YÜZDEBİRLİK.HARİÇ(A1:A10; 0.9)", "90th percentile (exclusive)", "90. yüzdebirlik (hariç)"],
  ["=ERROR.TYPE(1/0)", "=HATA.TÜRÜ(1/0)", "Number of an error type", "Hata türünün numarası"],
  ["=AGGREGATE(9, 6, A1:A10)", "=TOPLAMA(9; 6; A1:A10)", "Aggregate ignoring errors (19 functions)", "Hataları yoksayarak topla/ortala/büyük (19 işlev)"],
  ["=CEILING.PRECISE(4.3, 2)", "=TAVANAYUVARLA.DUYARLI(4.3; 2)", "Round up to a multiple", "Katına yukarı yuvarla"],
  ["=BINOM.DIST.RANGE(60, 0.75, 45, 50)", "=BİNOM.DAĞ.ARALIK(60; 0.75; 45; 50)", "Binomial probability of a range of successes", "Başarı aralığının binom olasılığı"],
  ["=AVERAGEA(A1:A10)", "=ORTALAMAA(A1:A10)", "Average counting text and logicals", "Metin ve mantıksal değerleri sayan ortalama"],
  ["=STDEVA(A1:A10)", "=STDSAPMAA(A1:A10)", "Standard deviation counting text and logicals", "Metin ve mantıksal değerleri sayan standart sapma"],
  ["=PERCENTRANK.EXC(A1:A10, 5)", "=YÜZDERANK.HARİÇ(A1:A10; 5)", "Percent rank (exclusive)", "Yüzde sıralaması (hariç)"],
  ["=MMULT(A1:B2, D1:E2)", "=DÇARP(A1:B2; D1:E2)", "Matrix product", "Matris çarpımı"],
  ["=MINVERSE(A1:B2)", "=DTERS(A1:B2)", "Inverse of a matrix", "Matrisin tersi"],
  ["=TREND(B1:B10, A1:A10, 11)", "=EĞİLİM(B1:B10; A1:A10; 11)", "Linear trend forecast", "Doğrusal eğilim tahmini"],
  ["=GROWTH(B1:B10, A1:A10, 11)", "=BÜYÜME(B1:B10; A1:A10; 11)", "Exponential growth forecast", "Üstel büyüme tahmini"],
  ["=LINEST(B1:B10, A1:A10)", "=DOĞRUTAHMİN(B1:B10; A1:A10)", "Linear regression coefficients", "Doğrusal regresyon katsayıları"],
  ["=FREQUENCY(A1:A10, D1:D3)", "=SIKLIK(A1:A10; D1:D3)", "Frequency distribution into bins", "Aralıklara göre sıklık dağılımı"],
];

const logic: Row[] = [
  ['=IF(A1 > 100, "High", "Normal")', '=EĞER(A1 > 100; "Yüksek"; "Normal")', "Conditional value", "Koşullu değer"],
  ['=IFS(A1 >= 90, "A", A1 >= 70, "B", TRUE, "C")', '=EĞERLER(A1 >= 90; "A"; A1 >= 70; "B"; DOĞRU; "C")', "First true condition of several", "Birden çok koşulun ilk doğrusu"],
  ['=SWITCH(A1, 1, "Low", 2, "Medium", "High")', '=DEĞİŞTİR(A1; 1; "Düşük"; 2; "Orta"; "Yüksek")', "Value matched against cases", "Değeri durumlarla eşleştir"],
  ['=SUMIF(A1:A10, "Software", B1:B10)', '=ETOPLA(A1:A10; "Yazılım"; B1:B10)', "Conditional sum", "Koşullu toplam"],
  ['=AVERAGEIFS(C1:C10, A1:A10, "Sales", B1:B10, ">100")', '=ÇOKEĞERORTALAMA(C1:C10; A1:A10; "Satış"; B1:B10; ">100")', "Average with several criteria", "Çok ölçütlü ortalama"],
  ["=IFERROR(A1/B1, 0)", "=EĞERHATA(A1/B1; 0)", "Fallback value on error", "Hata durumunda yedek değer"],
];

const lookup: Row[] = [
  ["=VLOOKUP(A2, D2:E10, 2, FALSE)", "=DÜŞEYARA(A2; D2:E10; 2; YANLIŞ)", "Vertical lookup", "Dikey tablo arama"],
  ['=XLOOKUP(A2, D2:D10, E2:E10, "N/A")', '=ÇAPRAZARA(A2; D2:D10; E2:E10; "Yok")', "Exact lookup with a not-found value", "Bulunamazsa yedek değerli tam arama"],
  ["=INDEX(A1:C10, 2, 3)", "=İNDİS(A1:C10; 2; 3)", "Value at a row and column of a range", "Aralığın satır ve sütunundaki değer"],
  ['=TEXT(1234.5, "0.00")', '=METNEÇEVİR(1234.5; "0.00")', "Number as formatted text", "Sayıyı biçimli metne çevir"],
  ["=XMATCH(A2, D2:D10)", "=ÇAPRAZEŞLEŞTİR(A2; D2:D10)", "Position of an exact match", "Tam eşleşmenin konumu"],
  ['=TEXTBEFORE("user@example.com", "@")', '=METİNÖNCE("user@example.com"; "@")', "Text before a delimiter", "Ayraçtan önceki metin"],
  ['=NUMBERVALUE("1,250.50", ".", ",")', '=SAYIDEĞERİ("1.250,50"; ","; ".")', "Number from text with given separators", "Verilen ayraçlarla metinden sayı"],
  ["=FORMULATEXT(B1)", "=FORMÜLMETNİ(B1)", "Formula of a cell as text", "Hücrenin formülü metin olarak"],
  ["=SHEET()", "=SAYFA()", "Number of the current sheet", "Geçerli sayfanın numarası"],
  ["=SHEETS()", "=SAYFALAR()", "Number of sheets", "Sayfa sayısı"],
  ["=TAKE(A1:C10, 3)", "=AL(A1:C10; 3)", "First rows of an array", "Dizinin ilk satırları"],
  ["=DROP(A1:C10, 1)", "=BIRAK(A1:C10; 1)", "Array without its first row", "İlk satırı atılmış dizi"],
  ["=CHOOSEROWS(A1:C10, 1, 3)", "=SATIRSEÇ(A1:C10; 1; 3)", "Chosen rows of an array", "Dizinin seçilen satırları"],
  ["=CHOOSECOLS(A1:C10, 2)", "=SÜTUNSEÇ(A1:C10; 2)", "Chosen columns of an array", "Dizinin seçilen sütunları"],
  ["=VSTACK(A1:B2, D1:E2)", "=DİKEYYIĞ(A1:B2; D1:E2)", "Arrays stacked vertically", "Dizileri alt alta yığ"],
  ["=HSTACK(A1:A3, C1:C3)", "=YATAYYIĞ(A1:A3; C1:C3)", "Arrays stacked side by side", "Dizileri yan yana yığ"],
  ["=WRAPROWS(A1:A12, 3)", "=SATIRSAR(A1:A12; 3)", "Vector wrapped into rows", "Vektörü satırlara sar"],
  ["=WRAPCOLS(A1:A12, 3)", "=SÜTUNSAR(A1:A12; 3)", "Vector wrapped into columns", "Vektörü sütunlara sar"],
  ["=EXPAND(A1:B2, 3, 3, 0)", "=GENİŞLET(A1:B2; 3; 3; 0)", "Array padded to a size", "Diziyi boyuta genişlet"],
  ["=SEQUENCE(5)", "=SIRALI(5)", "Numbers from 1 to 5", "1'den 5'e kadar sayılar"],
  ["=UNIQUE(A1:A10)", "=BENZERSİZ(A1:A10)", "Distinct values", "Yinelenmeyen değerler"],
  ["=SORT(A1:B10, 2, -1)", "=SIRALA(A1:B10; 2; -1)", "Sorted by the second column, descending", "İkinci sütuna göre azalan sıralama"],
  ["=SORTBY(A1:A10, B1:B10, -1)", "=ÖLÇÜTESIRALA(A1:A10; B1:B10; -1)", "Sorted by another range", "Başka bir aralığa göre sıralama"],
  ['=FILTER(A1:B10, B1:B10 > 100, "None")', '=FİLTRE(A1:B10; B1:B10 > 100; "Yok")', "Rows that meet a condition", "Koşulu sağlayan satırlar"],
  ["=TRANSPOSE(A1:C2)", "=DEVRİK_DÖNÜŞÜM(A1:C2)", "Rows and columns swapped", "Satır ve sütunların yer değiştirmesi"],
  ['=TEXTSPLIT("a,b,c", ",")', '=METİNBÖL("a,b,c"; ",")', "Text split at a delimiter", "Metni ayraçtan böl"],
  ["=RANDARRAY(3, 2)", "=RASTGELEDİZİ(3; 2)", "Array of random numbers", "Rastgele sayı dizisi"],
  ["=LET(x, SUM(A1:A5), x * 1.2)", "=İZİN(x; TOPLA(A1:A5); x * 1.2)", "Bind reusable local variables inside a formula", "Formül içinde yerel değişken tanımla (LET)"],
  ['=REGEXTEST(A1, "^[0-9]+$")', '=REGEXDENE(A1; "^[0-9]+$")', "Whether text matches a pattern", "Metnin desene uyup uymadığı"],
  ['=REGEXEXTRACT("Order 4521", "[0-9]+")', '=REGEXÇIKAR("Sipariş 4521"; "[0-9]+")', "Part of the text matching a pattern", "Metnin desene uyan kısmı"],
  ['=REGEXREPLACE("2025-01-05", "-", "/")', '=REGEXDEĞİŞTİR("2025-01-05"; "-"; "/")', "Pattern matches replaced", "Desen eşleşmelerini değiştir"],
  ["=LAMBDA(x, y, x * y + 1)(3, 4)", "=LAMBDA(x; y; x * y + 1)(3; 4)", "Define reusable custom anonymous lambda function", "Tekrar kullanılabilir özel anonim fonksiyon tanımla"],
  ["=MAP(A1:A5, LAMBDA(x, x * 2))", "=EŞLE(A1:A5; LAMBDA(x; x * 2))", "A function applied to each value", "Her değere bir işlev uygula"],
  ["=REDUCE(0, A1:A5, LAMBDA(acc, x, acc + x))", "=AZALT(0; A1:A5; LAMBDA(acc; x; acc + x))", "Values folded into one result", "Değerleri tek sonuca indirge"],
  ["=SCAN(0, A1:A5, LAMBDA(acc, x, acc + x))", "=TARA(0; A1:A5; LAMBDA(acc; x; acc + x))", "Running accumulation", "Birikimli ara sonuçlar"],
  ["=BYROW(A1:C3, LAMBDA(row, SUM(row)))", "=SATIRBAZLI(A1:C3; LAMBDA(row; TOPLA(row)))", "A function applied to each row", "Her satıra bir işlev uygula"],
  ["=BYCOL(A1:C3, LAMBDA(col, MAX(col)))", "=SÜTUNBAZLI(A1:C3; LAMBDA(col; MAK(col)))", "A function applied to each column", "Her sütuna bir işlev uygula"],
  ["=MAKEARRAY(3, 3, LAMBDA(i, j, i * j))", "=DİZİOLUŞTUR(3; 3; LAMBDA(i; j; i * j))", "Array built from a function", "İşlevle oluşturulan dizi"],
  ["=TRIMRANGE(A1:C100)", "=ARALIKKIRP(A1:C100)", "Range without its empty outer rows and columns", "Boş dış satır ve sütunları kırpılmış aralık"],
  ["=GROUPBY(A2:A10, B2:B10, SUM)", "=GRUPLA(A2:A10; B2:B10; TOPLA)", "Group and aggregate (a function or a LAMBDA)", "Grupla ve özetle (bir işlev veya LAMBDA)"],
  ["=OFFSET(A1, 2, 1)", "=KAYDIR(A1; 2; 1)", "Reference moved by rows and columns", "Satır ve sütun kaydırılmış başvuru"],
  ['=CELL("address", B2)', '=HÜCRE("adres"; B2)', "Information about a cell", "Hücre hakkında bilgi"],
  ["=PIVOTBY(A2:A10, B2:B10, C2:C10, SUM)", "=PİVOTLA(A2:A10; B2:B10; C2:C10; TOPLA)", "Cross-tab summary by rows and columns", "Satır ve sütunlara göre çapraz özet"],
  ['=HYPERLINK("https://www.example.com", "Dranvik")', '=KÖPRÜ("https://www.example.com"; "Dranvik")', "Clickable link", "Tıklanabilir bağlantı"],
  ["=MODE.MULT(A1:A10)", "=ENÇOK_OLAN.ÇOK(A1:A10)", "Every most frequent value", "En sık görülen tüm değerler"],
  ["=FORECAST.ETS(11, B1:B10, A1:A10)", "=TAHMİN.ETS(11; B1:B10; A1:A10)", "Exponential smoothing forecast", "Üstel düzeltme tahmini"],
  ["=SPARKLINE(B2:G2)", "=MİNİGRAFİK(B2:G2)", "Render an in-cell vector sparkline trend chart", "Hücre içi vektörel mini trend grafiği çiz"],
];

const finance: Row[] = [
  ["=PMT(0.03, 12, -100000)", "=DEVRESEL_ÖDEME(0.03; 12; -100000)", "Loan periodic payment", "Aylık kredi taksiti"],
  ["=NPV(0.1, B1:B5)", "=NBD(0.1; B1:B5)", "Net present value of cash flows", "Nakit akışlarının net bugünkü değeri"],
  ["=IRR(B1:B5)", "=İÇ_VERİM_ORANI(B1:B5)", "Internal rate of return", "İç verim oranı"],
  ["=XIRR(B1:B5, A1:A5)", "=AİÇVERİMORANI(B1:B5; A1:A5)", "Internal rate of return of dated flows", "Tarihli akışların iç verim oranı"],
  ["=XNPV(0.1, B1:B5, A1:A5)", "=ANBD(0.1; B1:B5; A1:A5)", "Net present value of dated flows", "Tarihli akışların net bugünkü değeri"],
  ["=SLN(30000, 7500, 10)", "=DA(30000; 7500; 10)", "Straight-line depreciation", "Doğrusal amortisman"],
  ["=NETWORKDAYS(DATE(2025, 1, 1), DATE(2025, 1, 31))", "=TAMİŞGÜNÜ(TARİH(2025; 1; 1); TARİH(2025; 1; 31))", "Workdays between two dates", "İki tarih arasındaki iş günleri"],
  ["=WORKDAY(TODAY(), 10)", "=İŞGÜNÜ(BUGÜN(); 10)", "Date after +N workdays", "+N iş günü sonrası"],
  ["=EOMONTH(TODAY(), 1)", "=SERİAY(BUGÜN(); 1)", "Last day of next month", "Sonraki ayın son günü"],
  ["=IPMT(0.01, 1, 36, -20000)", "=FAİZTUTARI(0.01; 1; 36; -20000)", "Interest part of a payment", "Taksitin faiz kısmı"],
  ["=PPMT(0.01, 1, 36, -20000)", "=ANAPARAÖDEMESİ(0.01; 1; 36; -20000)", "Principal part of a payment", "Taksitin anapara kısmı"],
  ["=SYD(30000, 7500, 10, 1)", "=YAT(30000; 7500; 10; 1)", "Sum-of-years' digits depreciation", "Yılların toplamı yöntemiyle amortisman"],
  ['=DATEDIF(DATE(2020, 1, 15), TODAY(), "Y")', '=ETARİHLİ(TARİH(2020; 1; 15); BUGÜN(); "Y")', "Whole years between two dates", "İki tarih arasındaki tam yıllar"],
  ["=YEARFRAC(DATE(2025, 1, 1), DATE(2025, 7, 1))", "=YILORAN(TARİH(2025; 1; 1); TARİH(2025; 7; 1))", "Fraction of a year between dates", "Tarihler arasındaki yıl oranı"],
  ["=PDURATION(0.05, 1000, 2000)", "=SÜRE_P(0.05; 1000; 2000)", "Periods needed to reach a value", "Hedef değere ulaşmak için gereken dönem"],
  ["=RRI(10, 1000, 2000)", "=EŞDEĞER_ORAN(10; 1000; 2000)", "Equivalent growth rate", "Eşdeğer büyüme oranı"],
  ["=DB(30000, 7500, 10, 1)", "=AZALANBAKİYE(30000; 7500; 10; 1)", "Fixed-declining balance depreciation", "Sabit azalan bakiye amortismanı"],
  ["=TBILLPRICE(DATE(2025, 1, 1), DATE(2025, 6, 30), 0.05)", "=HAZİNEBONFİYAT(TARİH(2025; 1; 1); TARİH(2025; 6; 30); 0.05)", "Treasury bill price", "Hazine bonosu fiyatı"],
  ["=VDB(30000, 7500, 10, 0, 1)", "=DAB(30000; 7500; 10; 0; 1)", "Variable declining balance depreciation", "Değişken azalan bakiye amortismanı"],
  ["=YIELDDISC(DATE(2025, 1, 1), DATE(2025, 12, 31), 97, 100)", "=GETİRİİND(TARİH(2025; 1; 1); TARİH(2025; 12; 31); 97; 100)", "Yield of a discounted security", "İskontolu menkul kıymetin getirisi"],
  ["=ACCRINTM(DATE(2025, 1, 1), DATE(2025, 12, 31), 0.05, 1000)", "=GERÇEKFAİZV(TARİH(2025; 1; 1); TARİH(2025; 12; 31); 0.05; 1000)", "Accrued interest at maturity", "Vadede birikmiş faiz"],
  ["=DURATION(DATE(2025, 1, 1), DATE(2030, 1, 1), 0.05, 0.06, 2)", "=SÜRE(TARİH(2025; 1; 1); TARİH(2030; 1; 1); 0.05; 0.06; 2)", "Macaulay duration of a bond", "Tahvilin Macaulay süresi"],
  ["=MDURATION(DATE(2025, 1, 1), DATE(2030, 1, 1), 0.05, 0.06, 2)", "=MSÜRE(TARİH(2025; 1; 1); TARİH(2030; 1; 1); 0.05; 0.06; 2)", "Modified duration of a bond", "Tahvilin düzeltilmiş süresi"],
  ["=PRICEMAT(DATE(2025, 1, 1), DATE(2026, 1, 1), DATE(2024, 1, 1), 0.05, 0.06)", "=FİYATVADE(TARİH(2025; 1; 1); TARİH(2026; 1; 1); TARİH(2024; 1; 1); 0.05; 0.06)", "Price of a security paying interest at maturity", "Vadede faiz ödeyen kıymetin fiyatı"],
  ["=ARRAYTOTEXT(A1:B2)", "=DİZİMETİN(A1:B2)", "Array written as text", "Diziyi metin olarak yaz"],
  ["=PRICE(DATE(2025, 1, 1), DATE(2030, 1, 1), 0.05, 0.06, 100, 2)", "=FİYAT(TARİH(2025; 1; 1); TARİH(2030; 1; 1); 0.05; 0.06; 100; 2)", "Bond price per 100 of face value", "100 nominal başına tahvil fiyatı"],
  ["=YIELD(DATE(2025, 1, 1), DATE(2030, 1, 1), 0.05, 95, 100, 2)", "=VERİM(TARİH(2025; 1; 1); TARİH(2030; 1; 1); 0.05; 95; 100; 2)", "Bond yield", "Tahvil getirisi"],
  ["=DOLLAR(1234.567, 2)", "=LİRA(1234.567; 2)", "Number as currency text", "Sayıyı para birimli metne çevir"],
  ["=COUPNCD(DATE(2025, 1, 25), DATE(2030, 11, 15), 2)", "=KUPONGÜNSONRAKİ(TARİH(2025; 1; 25); TARİH(2030; 11; 15); 2)", "Next coupon date", "Sonraki kupon tarihi"],
  ["=AMORDEGRC(2400, DATE(2025, 8, 19), DATE(2025, 12, 31), 300, 1, 0.15, 1)", "=AMORDEGRC(2400; TARİH(2025; 8; 19); TARİH(2025; 12; 31); 300; 1; 0.15; 1)", "Degressive depreciation per period", "Dönem başına azalan amortisman"],
  ["=WORKDAY.INTL(TODAY(), 10, 7)", "=İŞGÜNÜ.ULUSL(BUGÜN(); 10; 7)", "Workday with a custom weekend", "Özel hafta sonuyla iş günü"],
  ["=NETWORKDAYS.INTL(DATE(2025, 1, 1), DATE(2025, 1, 31), 11)", "=TAMİŞGÜNÜ.ULUSL(TARİH(2025; 1; 1); TARİH(2025; 1; 31); 11)", "Workdays between dates with a custom weekend", "Özel hafta sonuyla tarihler arası iş günleri"],
  ['=DATEVALUE("2025-03-15")', '=TARİHSAYISI("2025-03-15")', "Date text as a serial number", "Tarih metnini seri numarasına çevir"],
  ['=TIMEVALUE("14:30")', '=ZAMANSAYISI("14:30")', "Time text as a fraction of a day", "Saat metnini gün kesrine çevir"],
];

const database: Row[] = [
  ['=DSUM(A1:C10, "Amount", E1:F2)', '=VSEÇTOPLA(A1:C10; "Tutar"; E1:F2)', "Sum of the matching records", "Ölçüte uyan kayıtların toplamı"],
  ['=DAVERAGE(A1:C10, "Amount", E1:F2)', '=VSEÇORT(A1:C10; "Tutar"; E1:F2)', "Average of the matching records", "Ölçüte uyan kayıtların ortalaması"],
  ['=DCOUNT(A1:C10, "Amount", E1:F2)', '=VSEÇSAY(A1:C10; "Tutar"; E1:F2)', "Numbers counted in the matching records", "Ölçüte uyan kayıtlardaki sayıların adedi"],
  ['=DMAX(A1:C10, "Amount", E1:F2)', '=VSEÇMAK(A1:C10; "Tutar"; E1:F2)', "Largest value of the matching records", "Ölçüte uyan kayıtların en büyük değeri"],
  ['=DMIN(A1:C10, "Amount", E1:F2)', '=VSEÇMİN(A1:C10; "Tutar"; E1:F2)', "Smallest value of the matching records", "Ölçüte uyan kayıtların en küçük değeri"],
  ['=DGET(A1:C10, "Amount", E1:E2)', '=VSEÇAL(A1:C10; "Tutar"; E1:E2)', "The single matching value", "Ölçüte uyan tek değer"],
];

export const functionCatalog: readonly FunctionCategory[] = [
  { id: "math", labelTr: "Matematik & İstatistik", labelEn: "Math & Stats", items: rows(math) },
  { id: "logic", labelTr: "Mantıksal & Koşullu", labelEn: "Logic & Conditional", items: rows(logic) },
  { id: "lookup", labelTr: "Arama & Metin", labelEn: "Lookup & Text", items: rows(lookup) },
  { id: "finance", labelTr: "Finans & İş Günü", labelEn: "Finance & Workdays", items: rows(finance) },
  { id: "database", labelTr: "Veritabanı (VSEÇ*)", labelEn: "Database (D*)", items: rows(database) },
];

/** Every example of every category whose texts contain the search text, in catalogue order. */
export function searchCatalog(search: string): FunctionExample[] {
  const q = search.trim().toLowerCase();
  if (q === "") return [];
  return functionCatalog.flatMap((c) => c.items.filter((e) => [e.tr, e.en, e.descTr, e.descEn].some((s) => s.toLowerCase().includes(q))));
}
