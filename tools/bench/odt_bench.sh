#!/usr/bin/env bash
# Opening and saving the long text document of the PDF benchmark as .odt through the commands
# (open_document_cmd, then save_document_cmd with the document it replied) beside LibreOffice's
# --convert-to odt of the same .odt, in one run.
#
#   tools/bench/odt_bench.sh [VELMORA_CLI] [SECTIONS] [RUNS]
#
# The document is generated as Markdown (headings, paragraphs with bold and italic, lists, a
# table and a code block per section; SECTIONS defaults to 256, about 300 pages), opened and
# saved as .odt by our commands, so both programs read the same file. RUNS defaults to 3 (the
# best run of each side counts). Start-up is measured on a one-paragraph .odt in the same run
# and subtracted on both sides. Target: at least 10x faster than LibreOffice net of start-up.
# Everything runs in a throw-away folder with its own LibreOffice profile.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
sections="${2:-256}"
runs="${3:-3}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi
command -v soffice >/dev/null || { echo "soffice not found (apt-get install libreoffice-writer-nogui)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$cli" "$work" "$sections" "$runs" <<'PY'
import json, os, random, resource, subprocess, sys, time

cli, work, sections, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
rng = random.Random(11)
words = ("rapor bütçe çalışma şube ödeme öğrenci ılık ağaç İstanbul Ankara gelir gider plan yıl "
         "toplantı karar sonuç analiz proje müşteri satış hedef değer oran").split()

def sentence():
    return " ".join(rng.choice(words) for _ in range(rng.randint(8, 16))).capitalize() + "."

def markdown(n):
    out = []
    for s in range(n):
        out.append("# Bölüm %d: %s\n" % (s + 1, sentence()))
        for _ in range(5):
            out.append(" ".join(sentence() for _ in range(5)) + " **kalın** ve *eğik* metin.\n")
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

def cpu_of_children():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime

def prepare(name, text):
    md = os.path.join(work, name + ".md")
    with open(md, "w", encoding="utf-8") as f:
        f.write(text)
    document = json.loads(invoke("open_document_cmd", {"path": md}))["document"]
    odt = os.path.join(work, name + ".odt")
    invoke("save_document_cmd", {"path": odt, "format": "odt", "document": document})
    return odt

def velmora(odt):
    """Open the file, then save the replied document as another .odt: (wall, processor) of the two
    commands; reading the reply and writing the save request in this script are not counted."""
    start, cpu = time.perf_counter(), cpu_of_children()
    reply = invoke("open_document_cmd", {"path": odt})
    wall, proc = time.perf_counter() - start, cpu_of_children() - cpu
    request = odt + ".request.json"
    with open(request, "w", encoding="utf-8") as f:
        json.dump({"path": odt + ".saved.odt", "format": "odt", "document": json.loads(reply)["document"]}, f,
                  ensure_ascii=False)
    # The request file is standard input itself, as in `velmora-cli invoke … < request.json`.
    with open(request, "rb") as f:
        start, cpu = time.perf_counter(), cpu_of_children()
        done = subprocess.run([cli, "invoke", "save_document_cmd"], stdin=f, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=env)
        wall, proc = wall + time.perf_counter() - start, proc + cpu_of_children() - cpu
    if done.returncode != 0:
        sys.exit("save_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    return wall, proc

profile = "file://" + os.path.join(work, "lo-profile")
def libreoffice(odt):
    outdir = os.path.join(work, "lo-out")
    start, cpu = time.perf_counter(), cpu_of_children()
    done = subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "odt",
                           "--outdir", outdir, odt], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    elapsed = (time.perf_counter() - start, cpu_of_children() - cpu)
    if done.returncode != 0 or not os.path.exists(os.path.join(outdir, os.path.basename(odt))):
        sys.exit("soffice failed: " + done.stderr.decode("utf-8", "replace").strip())
    return elapsed

big = prepare("long", markdown(sections))
small = prepare("short", "Bir paragraf.\n")

libreoffice(small)  # first start creates the profile; not timed
v_big = [velmora(big) for _ in range(runs)]
v_small = [velmora(small) for _ in range(runs)]
lo_big = [libreoffice(big) for _ in range(runs)]
lo_small = [libreoffice(small) for _ in range(runs)]

def best(samples, k):  # k = 0: wall clock, 1: processor time of the process and its children
    return min(s[k] for s in samples)

print("document: %d sections, %d KB of .odt, a reply of %d KB" %
      (sections, os.path.getsize(big) // 1024, len(invoke("open_document_cmd", {"path": big})) // 1024))
for k, label in ((0, "wall clock"), (1, "processor time")):
    vb, vs, lb, ls = best(v_big, k), best(v_small, k), best(lo_big, k), best(lo_small, k)
    v_net, lo_net = max(vb - vs, 1e-6), max(lb - ls, 1e-6)
    print("%s:" % label)
    print("  velmora open + save .odt:      %.3f s (one paragraph %.3f s, net %.3f s)" % (vb, vs, v_net))
    print("  libreoffice --convert-to odt:  %.3f s (one paragraph %.3f s, net %.3f s)" % (lb, ls, lo_net))
    print("  ratio libreoffice / velmora: raw %.1fx, net %.1fx (target: net at least 10x)" % (lb / vb, lo_net / v_net))
PY
