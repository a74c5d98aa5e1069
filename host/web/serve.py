#!/usr/bin/python3
"""Serves the web build's site folder on this machine only (127.0.0.1), as a static host should:

  serve.py --directory DIR --port N      a port from 1 to 65535
  serve.py --directory DIR --any-port    a free port, for tests: "port N" is printed

- a file with a brotli or gzip copy beside it (NAME.br, NAME.gz) is sent as that copy when the
  browser takes it, with Content-Encoding and Vary: Accept-Encoding;
- a file asked for with a version (NAME?v=HASH) may be cached for a year, unchanged;
  anything else (the page, the worker, the manifest) is revalidated at every use, and an
  unchanged file then costs a 304;
- a port another program holds is said in one line, and the server stops (status 1).
"""
import argparse
import email.utils
import errno
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.txt': 'text/plain; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webp': 'image/webp',
    '.mp3': 'audio/mpeg',
    '.plist': 'application/xml',
}
YEAR = 'public, max-age=31536000, immutable'
REVALIDATE = 'no-cache'


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'  # keep-alive: fewer round trips for the many small files

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if self.server.quiet:
            return
        super().log_message(format, *args)

    def send_head(self):
        parts = urllib.parse.urlsplit(self.path)
        path = self.translate_path(parts.path)
        if os.path.isdir(path):
            if not parts.path.endswith('/'):
                self.send_response(301)
                self.send_header('Location', parts.path + '/' +
                                 ('?' + parts.query if parts.query else ''))
                self.send_header('Content-Length', '0')
                self.end_headers()
                return None
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404, 'File not found')
            return None
        versioned = any(k == 'v' for k, _ in urllib.parse.parse_qsl(parts.query))
        ext = os.path.splitext(path)[1].lower()
        ctype = TYPES.get(ext, 'application/octet-stream')
        accepted = [e.split(';')[0].strip().lower()
                    for e in self.headers.get('Accept-Encoding', '').split(',')]
        sent, encoding = path, None
        for name, ending in (('br', '.br'), ('gzip', '.gz')):
            if name in accepted and os.path.isfile(path + ending):
                sent, encoding = path + ending, name
                break
        try:
            f = open(sent, 'rb')
        except OSError:
            self.send_error(404, 'File not found')
            return None
        stat = os.fstat(f.fileno())
        etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, '-' + encoding if encoding else '')
        if etag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            f.close()
            self.send_response(304)
            self.send_header('ETag', etag)
            self.send_header('Cache-Control', YEAR if versioned else REVALIDATE)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(stat.st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', YEAR if versioned else REVALIDATE)
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.end_headers()
        return f


def port_number(text):
    try:
        port = int(text, 10)
    except ValueError:
        port = -1
    if not 1 <= port <= 65535 or not text.isdigit():
        raise argparse.ArgumentTypeError(f'"{text}" is not a port number from 1 to 65535')
    return port


def main():
    parser = argparse.ArgumentParser(prog='serve.py', description=__doc__.split('\n')[0])
    parser.add_argument('--directory', required=True)
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument('--port', type=port_number)
    where.add_argument('--any-port', action='store_true')
    parser.add_argument('--quiet', action='store_true', help='no line for each request')
    args = parser.parse_args()
    if not os.path.isdir(args.directory):
        print(f'serve.py: {args.directory} is not a folder', file=sys.stderr)
        return 2
    directory = os.path.abspath(args.directory)

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True
        allow_reuse_port = False  # never share the port with a second copy
        quiet = args.quiet

        def finish_request(self, request, client_address):
            Handler(request, client_address, self, directory=directory)

    port = 0 if args.any_port else args.port
    try:
        server = Server(('127.0.0.1', port), Handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f'Port {port} on 127.0.0.1 is taken by another program (perhaps another '
                  f'copy of the game\'s server); choose another with --port N', file=sys.stderr)
        else:
            print(f'Cannot serve on 127.0.0.1:{port}: {e.strerror}', file=sys.stderr)
        return 1
    port = server.server_address[1]
    if args.any_port:
        print(f'port {port}', flush=True)
    else:
        print(f'Plumwick is at http://127.0.0.1:{port}/ (Ctrl-C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
