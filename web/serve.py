#!/usr/bin/env python3
"""Serves the web game's folder on 127.0.0.1 for play and tests: gzip for clients that ask,
the right type for .wasm, nothing cached. Usage: serve.py FOLDER [PORT] (0 picks a free port).
Prints the page's address once it listens."""
import gzip
import http.server
import os
import sys
from functools import partial


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, fmt, *args):
        if os.environ.get("SLOTS_WEB_LOG"):
            super().log_message(fmt, *args)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        # Local test servers (remote configuration, stats) are asked from the page's origin.
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    compressed = {}  # path -> (mtime, gzipped bytes): each file is compressed once

    def do_GET(self):
        path = self.translate_path(self.path)
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        mtime = os.stat(path).st_mtime_ns
        cached = self.compressed.get(path)
        if not cached or cached[0] != mtime:
            with open(path, "rb") as f:
                cached = (mtime, gzip.compress(f.read(), compresslevel=9))
            self.compressed[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    # The page's files are compressed before the first visit, not during it.
    for name in ("slots.html", "slots.js", "slots.wasm", "slots.data"):
        file = os.path.join(folder, name)
        if os.path.isfile(file):
            with open(file, "rb") as f:
                Handler.compressed[file] = (os.stat(file).st_mtime_ns, gzip.compress(f.read(), compresslevel=9))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(Handler, directory=folder))
    print(f"http://127.0.0.1:{server.server_address[1]}/slots.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
