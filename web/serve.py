#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only: the right types for wasm and the manifest, and
no caching by the browser's HTTP cache (the service worker and the version check decide).
  web/serve.py DIR [PORT]   (PORT 0 or none: a free one)  prints http://127.0.0.1:PORT/"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        # Last-Modified has one-second steps: a file replaced within the second it was first
        # served would be answered "304 not modified" and a new build missed.
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
