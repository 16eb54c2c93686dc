#!/usr/bin/env python3
"""Runs the velmora-testhost program as a browser test would: with --dist and a file argument,
reads the address from its first output line, then checks the token, the page and a real
command (take_pending_opens) through the same protocol the page uses."""
import os
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

binary = sys.argv[1]
failures = []


def check(condition, message):
    print(("ok: " if condition else "FAIL: ") + message)
    if not condition:
        failures.append(message)


def request(url, body=None, headers=None):
    req = urllib.request.Request(url, data=body, headers=headers or {})
    try:
        with urllib.request.urlopen(req, timeout=20) as res:
            return res.status, res.read().decode("utf-8"), res.headers
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode("utf-8"), e.headers


with tempfile.TemporaryDirectory() as dist:
    os.makedirs(os.path.join(dist, "assets"))
    with open(os.path.join(dist, "index.html"), "w") as f:
        f.write('<!doctype html><html><head><script type="module" src="/assets/app-1.js">'
                "</script></head><body></body></html>")
    with open(os.path.join(dist, "assets", "app-1.js"), "w") as f:
        f.write("console.log(1);\n")

    # The back end keeps settings and logs under the data folder: a throw-away one.
    env = dict(os.environ, HOME=dist, XDG_DATA_HOME=os.path.join(dist, "data"))
    host = subprocess.Popen([binary, "--dist", dist, "/tmp/report.docx", "--flag"],
                            stdout=subprocess.PIPE, text=True, env=env)
    try:
        start = host.stdout.readline().strip()
        check(start.startswith("http://127.0.0.1:") and "/?token=" in start,
              "prints the address with the token: " + start)
        origin, token = start.split("/?token=")

        status, _, _ = request(origin + "/")
        check(status == 403, "a request without the token is refused")

        status, page, headers = request(start)
        check(status == 200 and '<script src="/__velmora/shell.js"></script>' in page,
              "the page from --dist gets the shell object")
        check("'sha256-" in headers.get("Content-Security-Policy", ""),
              "the page's policy carries the script hash")

        auth = {"X-Velmora-Token": token}
        status, answer, _ = request(origin + "/__velmora/invoke", b"take_pending_opens\n{}", auth)
        check(answer == '1["/tmp/report.docx"]', "take_pending_opens answers the file: " + answer)
        status, answer, _ = request(origin + "/__velmora/invoke", b"no_such_cmd\n{}", auth)
        check(answer == "0Command no_such_cmd not found", "an unknown command: " + answer)
    finally:
        host.kill()
        host.wait(timeout=10)

sys.exit(1 if failures else 0)
