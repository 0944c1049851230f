#!/usr/bin/env python3
"""The HTTPS test server of tests/support/HttpsTestServer.h: Python's http.server with ssl on a free port of
127.0.0.1. Serves the files of ROOT and a few made-up answers, logs every request line's path (as sent) to LOG,
prints "PORT <n>" on its standard output when it listens, and ends when its parent process ends.

Usage: https_test_server.py ROOT CERT KEY LOG

Paths:
  /<file>                     the file below ROOT (404 when missing; an empty file gives an empty 200 body)
  /status/<code>              that status with its standard reason phrase and a short body
  /redirect/<n>/<rest>        302 to /redirect/<n-1>/<rest>, and /<rest> at 0
  /redirect-ftp               302 to an ftp:// address
  /cut/<file>                 announces more bytes than the file has, sends the file, closes
  /slow/<file>                sends the file in 16 KB pieces, 100 ms apart
  /stall/<file>               sends half the file, then nothing for 120 s
POST to any path: logged to LOG (its path) and to LOG.post (one JSON line: path, headers, body in base64);
  the answer is ROOT/_post/<path and query, percent-quoted>: a line "<code> <reason>", a line with the
  Content-Type, then the body; 404 when there is no such file.
"""
import base64
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

ROOT, CERT, KEY, LOG = sys.argv[1:5]
PARENT = os.getppid()
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'QvTestHttps/1'

    def log_message(self, *args):
        pass

    def local_file(self, rel):
        path = os.path.normpath(os.path.join(ROOT, urllib.parse.unquote(rel).lstrip('/')))
        if not path.startswith(os.path.normpath(ROOT)) or not os.path.isfile(path):
            return None
        return path

    def head(self, code, length, extra=()):
        self.send_response(code)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(length))
        self.send_header('Connection', 'close')
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.close_connection = True

    def body(self, data):
        self.head(200, len(data))
        self.wfile.write(data)

    def do_GET(self):
        with LOG_LOCK, open(LOG, 'a', encoding='utf-8') as f:
            f.write(self.path + '\n')
        split = urllib.parse.urlsplit(self.path)
        path = split.path
        try:
            if path.startswith('/status/'):
                code = int(path.split('/')[2])
                data = b'status page'
                self.head(code, len(data))
                self.wfile.write(data)
            elif path.startswith('/redirect/'):
                parts = path.split('/', 3)
                n = int(parts[2])
                rest = parts[3] if len(parts) > 3 else ''
                target = '/redirect/%d/%s' % (n - 1, rest) if n > 0 else '/' + rest
                self.head(302, 0, [('Location', target)])
            elif path == '/redirect-ftp':
                self.head(302, 0, [('Location', 'ftp://127.0.0.1:1/x')])
            elif path.startswith('/cut/') or path.startswith('/slow/') or path.startswith('/stall/'):
                kind, rel = path[1:].split('/', 1)
                local = self.local_file(rel)
                if not local:
                    self.head(404, 0)
                    return
                data = open(local, 'rb').read()
                if kind == 'cut':
                    self.head(200, len(data) + 1000)
                    self.wfile.write(data)
                    self.wfile.flush()
                elif kind == 'slow':
                    self.head(200, len(data))
                    for i in range(0, len(data), 16384):
                        self.wfile.write(data[i:i + 16384])
                        self.wfile.flush()
                        time.sleep(0.1)
                else:
                    self.head(200, len(data))
                    self.wfile.write(data[:len(data) // 2])
                    self.wfile.flush()
                    time.sleep(120)
            else:
                local = self.local_file(path)
                if not local:
                    data = b'not here'
                    self.head(404, len(data))
                    self.wfile.write(data)
                    return
                size = os.path.getsize(local)
                self.head(200, size)
                with open(local, 'rb') as f:
                    while True:
                        chunk = f.read(1 << 20)
                        if not chunk:
                            break
                        self.wfile.write(chunk)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length > 0 else b''
        with LOG_LOCK:
            with open(LOG, 'a', encoding='utf-8') as f:
                f.write(self.path + '\n')
            with open(LOG + '.post', 'a', encoding='utf-8') as f:
                f.write(json.dumps({'path': self.path, 'headers': {k.lower(): v for k, v in self.headers.items()},
                                    'body': base64.b64encode(body).decode('ascii')}) + '\n')
        reply = os.path.join(ROOT, '_post', urllib.parse.quote(self.path, safe=''))
        try:
            if not os.path.isfile(reply):
                data = b'not here'
                self.head(404, len(data))
                self.wfile.write(data)
                return
            raw = open(reply, 'rb').read()
            status, ctype, data = raw.split(b'\n', 2)
            code, _, reason = status.decode('latin-1').partition(' ')
            self.send_response(int(code), reason or None)
            self.send_header('Content-Type', ctype.decode('latin-1'))
            self.send_header('Content-Length', str(len(data)))
            self.send_header('Connection', 'close')
            self.end_headers()
            self.close_connection = True
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def watch_parent():
    while True:
        if os.getppid() != PARENT:
            os._exit(0)
        time.sleep(0.5)


def main():
    server = Server(('127.0.0.1', 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=watch_parent, daemon=True).start()
    print('PORT %d' % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
