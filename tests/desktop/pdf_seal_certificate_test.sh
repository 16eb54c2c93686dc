#!/usr/bin/env bash
# The signing dialog's certificate chosen in the system's file dialog: the real binary opens a PDF
# (LibreOffice's from a python-docx file) under Xvfb, its signing dialog is filled in and its
# Choose button pressed; real keys in the toolkit's file dialog (Ctrl+L, the path of a PKCS#12
# file openssl made, Enter) choose the certificate. The dialog must offer the certificates' type,
# the path field must then hold the chosen file, and with the password the seal must be the
# certificate's signature, naming its subject. The certificate could only be typed as a path.
#
#   pdf_seal_certificate_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice, openssl or /usr/bin/python3 (with python-docx) when
# missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_SEAL_CERTIFICATE_INNER 240 1380x900 xdotool soffice openssl /usr/bin/python3
desktop_home pdf-seal-certificate

/usr/bin/python3 - "$WORK/letter.docx" <<'PY' || { fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "pdf seal certificate"; }
import sys
import docx
d = docx.Document()
d.add_paragraph("Sözleşme metni")
d.save(sys.argv[1])
PY
source_pdf=$(desktop_convert "$WORK/letter.docx" pdf) || { fail "LibreOffice made no PDF"; desktop_finish "pdf seal certificate"; }
mkdir -p "$WORK/in" "$WORK/keys"
mv "$source_pdf" "$WORK/in/letter.pdf"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$WORK/keys/key.pem" -out "$WORK/keys/cert.pem" -days 2 \
  -subj "/CN=Deniz Aksoy" >/dev/null 2>&1 &&
  openssl pkcs12 -export -inkey "$WORK/keys/key.pem" -in "$WORK/keys/cert.pem" -out "$WORK/keys/imza.p12" \
    -passout pass:gizli >/dev/null 2>&1 || { fail "openssl made no PKCS#12 file"; desktop_finish "pdf seal certificate"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const by = (id) => document.querySelector(`[data-testid="${id}"]`);
const type = (el, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, text);
  el.dispatchEvent(new Event("input", { bubbles: true }));
};
await until(() => document.querySelector('[data-testid="pdf-editor"] canvas'));
await sleep(1000);
by("pdf-sign-open-btn").click();
await until(() => by("pdf-signer-name"));
type(by("pdf-signer-name"), "Deniz Aksoy");
const choose = by("pdf-p12-choose-btn");
if (!choose) return JSON.stringify({ error: "the signing dialog offers no way to choose the certificate" });
choose.click();
const chosen = await until(() => by("pdf-p12-path")?.value, 90000);
type(by("pdf-p12-password"), "gizli");
await sleep(300);
by("pdf-apply-signature-btn").click();
await until(() => by("pdf-seal-kind"), 30000);
return JSON.stringify({ chosen, kind: by("pdf-seal-kind")?.textContent ?? null });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" in/letter.pdf >"$APP_LOG" 2>&1 &
pid=$!

if wait_for 150 grep -q "test dialog:\|test script" "$APP_LOG" && grep -q "test dialog:" "$APP_LOG"; then
  dialog=$(grep -m1 "test dialog:" "$APP_LOG")
  expect_parts "$dialog" "the file dialog offers the certificates' type" "the file dialog offers another type" '"filter":"PKCS#12 Sertifikaları"'
  sleep 0.5
  xdotool key ctrl+l
  xdotool type --delay 30 "$WORK/keys/imza.p12"
  sleep 0.5
  xdotool key Return
else
  fail "the signing dialog showed no file dialog: $(grep -m1 'test script' "$APP_LOG")"
fi

if line=$(script_answer 90); then
  echo "$line"
  expect_parts "$line" "the chosen certificate's path is in the field" "the field does not hold the chosen file" "\"chosen\":\"$WORK/keys/imza.p12\""
  expect_parts "$line" "the seal is the chosen certificate's signature" "the seal is not the certificate's" '"kind":"Dijital olarak imzalandı' 'Deniz Aksoy'
else
  fail "no answer from the test script"
fi

desktop_finish "pdf seal certificate"
