#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 only, as a static host should: the right types for wasm
and the manifest; a file's brotli or gzip copy (NAME.br, NAME.gz, written by the build) with its
"Content-Encoding" when the browser accepts it, and "Vary: Accept-Encoding" either way; "Cache-Control: no-cache" so
that the browser's HTTP cache revalidates (the service worker and the version check decide what
is kept), with an ETag of the file's content to make that revalidation cheap.
  web/serve.py DIR [PORT]   (PORT 0 or none: a free one)  prints http://127.0.0.1:PORT/"""
import email.utils
import functools
import hashlib
import http.server
import io
import os
import sys
import urllib.parse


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
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".gz", ".br")):
            self.send_error(404)
            return None
        accepts = {p.split(";")[0].strip() for p in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, body = None, path
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepts and os.path.isfile(path + suffix):
                encoding, body = name, path + suffix
                break
        with open(body, "rb") as f:
            data = f.read()
        # The ETag names the bytes sent; Last-Modified's one-second steps would miss a file
        # replaced within the second it was first served.
        etag = '"%s%s"' % (hashlib.sha256(data).hexdigest()[:20], "-" + encoding if encoding else "")
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("ETag", etag)
        self.send_header("Date", email.utils.formatdate(usegmt=True))
        self.end_headers()
        return io.BytesIO(data)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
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
