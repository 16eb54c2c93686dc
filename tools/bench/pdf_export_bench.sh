#!/usr/bin/env bash
# PDF export of a long text document through export_pdf_bytes_cmd beside LibreOffice's
# --convert-to pdf of the same document, in one run.
#
#   tools/bench/pdf_export_bench.sh [VELMORA_CLI] [SECTIONS] [RUNS] [BASE_CLI]
#
# With BASE_CLI (a velmora-cli of an earlier build) the run compares the two builds instead of
# LibreOffice: the same document, and the same with two Greek paragraphs in every section (so
# one on every page, drawn from an embedded system font), each exported by both, alternating.
#
# The document is generated as Markdown (headings, paragraphs with bold and italic, lists, a
# table and a code block per section), opened with open_document_cmd and saved as .odt with
# save_document_cmd, so both programs get the same content. SECTIONS defaults to 256 (about
# 300 of our pages); RUNS to 3 (the best run of each side counts). LibreOffice's start-up is
# measured on a one-paragraph file in the same run and subtracted for its net time; ours is
# measured the same way. Both wall-clock and processor time (of the process and its children)
# are reported: on a busy machine the processor time is the steadier figure. Everything runs
# in a throw-away folder with its own LibreOffice profile, so the user's recent files, log and
# LibreOffice settings stay untouched.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
sections="${2:-256}"
runs="${3:-3}"
base_cli="${4:-}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi
[[ -n "$base_cli" ]] || command -v soffice >/dev/null || { echo "soffice not found (apt-get install libreoffice-writer-nogui)" >&2; exit 2; }
command -v pdfinfo >/dev/null || { echo "pdfinfo not found (apt-get install poppler-utils)" >&2; exit 2; }

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"' EXIT

python3 - "$cli" "$work" "$sections" "$runs" "$base_cli" <<'PY'
import base64, json, os, random, re, resource, subprocess, sys, time

cli, work, sections, runs, base_cli = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
rng = random.Random(11)
words = ("rapor bütçe çalışma şube ödeme öğrenci ılık ağaç İstanbul Ankara gelir gider plan yıl "
         "toplantı karar sonuç analiz proje müşteri satış hedef değer oran").split()

def upper_first(text):  # str.capitalize would lower "İstanbul" into "i" and a combining dot
    return text[:1].upper() + text[1:]

def sentence():
    return upper_first(" ".join(rng.choice(words) for _ in range(rng.randint(8, 16)))) + "."

greek = ("έκθεση προϋπολογισμός εργασία υποκατάστημα πληρωμή μαθητής χλιαρός δέντρο Αθήνα έσοδα έξοδα "
         "σχέδιο έτος συνάντηση απόφαση αποτέλεσμα ανάλυση έργο πελάτης πωλήσεις στόχος αξία").split()

def greek_paragraph():
    return " ".join(upper_first(" ".join(rng.choice(greek) for _ in range(12))) + "." for _ in range(4)) + "\n"

def markdown(n, with_greek=False):
    out = []
    for s in range(n):
        out.append("# Bölüm %d: %s\n" % (s + 1, sentence()))
        for k in range(5):
            out.append(" ".join(sentence() for _ in range(5)) + " **kalın** ve *eğik* metin.\n")
            if with_greek and k in (1, 4):
                out.append(greek_paragraph())
        out.append("- " + sentence() + "\n- " + sentence() + "\n- " + sentence() + "\n")
        out.append("| Ay | Tutar | Oran |\n|---|---|---|\n" +
                   "".join("| %s | %d | %d%% |\n" % (rng.choice(words), rng.randrange(10000), rng.randrange(100)) for _ in range(4)))
        out.append("```\n" + "".join("toplam_%d = deger * %d\n" % (k, k) for k in range(6)) + "```\n")
    return "\n".join(out)

def invoke(name, args):
    done = subprocess.run([cli, "invoke", name], input=json.dumps(args).encode(), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env)
    if done.returncode != 0:
        sys.exit(name + " failed: " + done.stderr.decode("utf-8", "replace").strip())
    return done.stdout

def prepare(name, text):
    md = os.path.join(work, name + ".md")
    with open(md, "w", encoding="utf-8") as f:
        f.write(text)
    document = json.loads(invoke("open_document_cmd", {"path": md}))["document"]
    odt = os.path.join(work, name + ".odt")
    invoke("save_document_cmd", {"path": odt, "format": "odt", "document": document})
    request = os.path.join(work, name + ".json")
    with open(request, "w", encoding="utf-8") as f:
        json.dump({"document": document}, f, ensure_ascii=False)
    return request, odt

def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime

def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
    return int(re.search(r"Pages:\s+(\d+)", info).group(1))

def velmora(request, out_pdf, program=None):
    # The request file is standard input itself, as in `velmora-cli invoke … < request.json`.
    with open(request, "rb") as f:
        start, cpu = time.perf_counter(), cpu_of_children()
        done = subprocess.run([program or cli, "invoke", "export_pdf_bytes_cmd"], stdin=f, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=env)
    elapsed = (time.perf_counter() - start, cpu_of_children() - cpu)
    if done.returncode != 0:
        sys.exit("export_pdf_bytes_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    with open(out_pdf, "wb") as f:
        f.write(base64.b64decode(json.loads(done.stdout)))
    return elapsed

profile = "file://" + os.path.join(work, "lo-profile")
def libreoffice(source):
    outdir = os.path.join(work, "lo-out")
    start, cpu = time.perf_counter(), cpu_of_children()
    done = subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                           "--outdir", outdir, source], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    elapsed = (time.perf_counter() - start, cpu_of_children() - cpu)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + ".pdf")
    if done.returncode != 0 or not os.path.exists(pdf):
        sys.exit("soffice failed: " + done.stderr.decode("utf-8", "replace").strip())
    return elapsed, pdf

def best(samples, k):  # k = 0: wall clock, 1: processor time of the process and its children
    return min(s[k] for s in samples)

if base_cli:
    print("document: %d sections; this build against %s" % (sections, base_cli))
    def timed(request):
        ours, base = [], []
        for _ in range(runs):  # alternating, so that a busy moment hits both
            ours.append(velmora(request, os.path.join(work, "ours.pdf")))
            base.append(velmora(request, os.path.join(work, "base.pdf"), base_cli))
        return ours, base
    # Start-up (one paragraph) is reported apart and taken off for the net ratio.
    small_ours, small_base = timed(prepare("short", "Bir paragraf.\n")[0])
    for label, text in (("Latin (Turkish) text", markdown(sections)), ("with Greek paragraphs", markdown(sections, True))):
        ours, base = timed(prepare(label.split()[0].lower(), text)[0])
        print("%s: %d pages" % (label, pages(os.path.join(work, "ours.pdf"))))
        for k, name in ((0, "wall clock"), (1, "processor time")):
            o, b, so, sb = best(ours, k), best(base, k), best(small_ours, k), best(small_base, k)
            print("  %s: this build %.3f s, base %.3f s, ratio %.3f; start-up %.3f / %.3f s, net ratio %.3f"
                  % (name, o, b, o / b, so, sb, max(o - so, 1e-6) / max(b - sb, 1e-6)))
    sys.exit(0)

big_request, big_odt = prepare("long", markdown(sections))
small_request, small_odt = prepare("short", "Bir paragraf.\n")

libreoffice(small_odt)  # first start creates the profile; not timed
ours_pdf = os.path.join(work, "velmora.pdf")
v_big = [velmora(big_request, ours_pdf) for _ in range(runs)]
v_small = [velmora(small_request, os.path.join(work, "velmora-short.pdf")) for _ in range(runs)]
lo_runs = [libreoffice(big_odt) for _ in range(runs)]
lo_big, lo_pdf = [t for t, _ in lo_runs], lo_runs[0][1]
lo_small = [libreoffice(small_odt)[0] for _ in range(runs)]

print("document: %d sections, %d KB as .odt" % (sections, os.path.getsize(big_odt) // 1024))
print("pages: velmora %d, libreoffice %d" % (pages(ours_pdf), pages(lo_pdf)))
for k, label in ((0, "wall clock"), (1, "processor time")):
    vb, vs, lb, ls = best(v_big, k), best(v_small, k), best(lo_big, k), best(lo_small, k)
    v_net, lo_net = max(vb - vs, 1e-6), max(lb - ls, 1e-6)
    print("%s:" % label)
    print("  velmora export_pdf_bytes_cmd: %.3f s (one paragraph %.3f s, net %.3f s)" % (vb, vs, v_net))
    print("  libreoffice --convert-to pdf: %.3f s (one paragraph %.3f s, net %.3f s)" % (lb, ls, lo_net))
    print("  ratio libreoffice / velmora: raw %.1fx, net %.1fx" % (lb / vb, lo_net / v_net))
PY
