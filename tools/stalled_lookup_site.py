#!/usr/bin/env python3
"""A name server on 127.0.0.1:53 that never answers, beside a one-page catalogue site.

For tools/measure_lookup_exit.sh, inside a network namespace of its own (port 53 needs root).
The catalogue at http://127.0.0.1:PORT/book/index.html is a GBK page whose chapter links are
site-relative, so the program puts its built-in site base address in front of them: with a
base address that only this name server would resolve, every chapter request stalls in its
name lookup. Prints "ready" once both listen, then one line per new lookup ("lookups N") and per page served ("served PATH").
"""
import http.server
import socket
import sys
import threading

CHAPTERS = 20


def catalogue_page():
    lines = ['<html><head><meta charset="gbk" />',
             '<meta property="og:title" content="\u6d4b\u8bd5\u5c0f\u8bf4"/>',
             '</head><body><dl>']
    for i in range(1, CHAPTERS + 1):
        lines.append(f'<dd><a href="/b/{i}.html" target="_blank">\u7b2c{i}\u7ae0</a></dd>')
    lines.append('</dl></body></html>')
    return '\r\n'.join(lines).encode('gbk') + b'\r\n'


def serve_names(server):
    ports = set()
    while True:
        _, (_, port) = server.recvfrom(512)
        if port not in ports:
            ports.add(port)
            print(f'lookups {len(ports)}', flush=True)


class Catalogue(http.server.BaseHTTPRequestHandler):
    page = catalogue_page()

    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=gbk')
        self.send_header('Content-Length', str(len(self.page)))
        self.end_headers()
        self.wfile.write(self.page)
        print(f'served {self.path}', flush=True)

    def log_message(self, *args):
        pass


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    site = http.server.ThreadingHTTPServer(('127.0.0.1', port), Catalogue)
    names = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    names.bind(('127.0.0.1', 53))
    threading.Thread(target=serve_names, args=(names,), daemon=True).start()
    print('ready', flush=True)
    site.serve_forever()


if __name__ == '__main__':
    main()
