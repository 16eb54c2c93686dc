#!/usr/bin/env bash
# Content-security policy in the real webview: starts the real binary under Xvfb with the test
# hook VELMORA_SHELL_TEST_PROBE pointing at a listener on another port of 127.0.0.1, and checks
# that the page's fetch to it is refused (the listener sees no request) and that an inline
# script added to the page does not run, with the policy reporting both violations.
#
#   csp_probe_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or python3 when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CSP_INNER 150 1280x800 python3
desktop_home csp
REQUESTS=$WORK/requests.log

# A listener on a free port that records the path of every request it gets. 11439 is a port
# the policy allows, so it is never used.
python3 - "$WORK/port" "$REQUESTS" <<'PY' &
import http.server, socket, sys
port_file, log_file = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_file, "a") as f:
            f.write(self.path + "\n")
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(b"ok")
    def log_message(self, *args):
        pass
while True:
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    if server.server_address[1] != 11439:
        break
    server.server_close()
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY
listener_pid=$!
if ! wait_for 60 test -s "$WORK/port"; then
  fail "the listener did not start"
  exit 1
fi
PORT=$(cat "$WORK/port")
# The listener records requests: a request from outside the page must show up.
python3 -c "import urllib.request, sys; urllib.request.urlopen(sys.argv[1], timeout=10).read()" \
  "http://127.0.0.1:$PORT/listener-check"
if grep -qx "/listener-check" "$REQUESTS" 2>/dev/null; then
  pass "the listener on port $PORT records requests"
else
  fail "the listener on port $PORT does not record requests"
fi

cd "$WORK"
VELMORA_SHELL_TEST_PROBE=$PORT "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

# Generous: under a parallel ctest the web process can take long to start.
if wait_for 120 grep -q "csp probe" "$APP_LOG"; then
  line=$(grep -m1 "csp probe" "$APP_LOG")
  echo "$line"
  verdict=$(python3 - "$line" <<'PY'
import json, sys
line = sys.argv[1]
if "csp probe: " not in line:
    print("the probe did not run: " + line)
    sys.exit(0)
outcome = json.loads(line.split("csp probe: ", 1)[1])
violations = outcome.get("violations", [])
checks = [
    (outcome.get("fetch") == "refused", "the fetch to the other port was refused",
     "the fetch to the other port was not refused"),
    ("connect-src" in violations, "the policy reported connect-src",
     "the policy reported no connect-src violation"),
    (outcome.get("inline_script_ran") is False, "the inline script did not run",
     "the inline script ran"),
    (any(v.startswith("script-src") for v in violations), "the policy reported script-src",
     "the policy reported no script-src violation"),
]
for ok, good, bad in checks:
    print(("ok " if ok else "FAIL ") + (good if ok else bad))
PY
)
  tally_checks "$verdict"
else
  fail "no probe outcome from the shell"
fi

if grep -q "velmora-csp-probe" "$REQUESTS" 2>/dev/null; then
  fail "the listener received the page's request"
else
  pass "the listener received nothing from the page"
fi

if [ $failures -ne 0 ]; then
  echo "--- application output"; cat "$APP_LOG"
  exit 1
fi
echo "csp probe test passed"
