#!/usr/bin/python3
"""The web build's server, for real: `./play --web` refuses what is not a port before it builds
anything, host/web/serve.py listens on 127.0.0.1 only, stops with one line on a port another
program holds, and sends the compressed copies and cache headers a static host should; a second
`./play --web` waits for the first one's build instead of building into the same folder.

  serve_test.py SOURCE_DIR
"""
import fcntl
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else '.')
PLAY = os.path.join(ROOT, 'play')
SERVE = os.path.join(ROOT, 'host', 'web', 'serve.py')


def start_server(directory, *args):
    proc = subprocess.Popen([sys.executable, '-u', SERVE, '--directory', directory, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return proc


def listening_addresses(port):
    """The local addresses listening on `port`, from the kernel's own table."""
    found = []
    for table in ('/proc/net/tcp', '/proc/net/tcp6'):
        try:
            with open(table) as f:
                rows = f.read().split('\n')[1:]
        except OSError:
            continue
        for row in rows:
            cols = row.split()
            if len(cols) > 3 and cols[3] == '0A':  # LISTEN
                address, hexport = cols[1].split(':')
                if int(hexport, 16) == port:
                    found.append(address)
    return found


class PlayArguments(unittest.TestCase):
    def test_only_a_port_from_1_to_65535_and_nothing_is_built_first(self):
        for args in (['--port', '0'], ['--port', '99999'], ['--port', '65536'], ['--port', '-1'],
                     ['--port', 'abc'], ['--port', ''], ['--port', '1e3'], ['--port=0'],
                     ['--port', '--bind=0.0.0.0'], ['--port'], ['--bind=0.0.0.0'],
                     ['--bind', '0.0.0.0']):
            with self.subTest(args=args):
                run = subprocess.run([PLAY, '--web', *args], capture_output=True, text=True,
                                     timeout=20)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stdout, '')
                self.assertRegex(run.stderr, r'^\./play --web.*(port|unknown option)')
                self.assertNotIn('Built target', run.stderr)
                self.assertNotIn('http://', run.stderr)

    def test_serve_refuses_a_port_out_of_range(self):
        with tempfile.TemporaryDirectory() as d:
            for port in ('0', '65536', '80x'):
                run = subprocess.run([sys.executable, SERVE, '--directory', d, '--port', port],
                                     capture_output=True, text=True, timeout=20)
                self.assertEqual(run.returncode, 2)
                self.assertIn('not a port number from 1 to 65535', run.stderr)

    def test_a_second_play_waits_for_the_first_ones_build(self):
        web = os.path.join(ROOT, 'build', 'web')
        os.makedirs(web, exist_ok=True)
        with open(os.path.join(web, '.play-lock'), 'w') as lock:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                self.skipTest('a real ./play --web is building now')
            # The lock is held as a first ./play --web building would: the second one says
            # so and waits, building nothing.
            proc = subprocess.Popen([PLAY, '--web', '--port', '8642'], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, start_new_session=True)
            try:
                said = b''
                deadline = time.time() + 20
                os.set_blocking(proc.stderr.fileno(), False)
                while time.time() < deadline and b'waiting' not in said:
                    said += proc.stderr.read() or b''
                    time.sleep(0.1)
                time.sleep(1)
                said += proc.stderr.read() or b''
                said = said.decode()
                self.assertIn('Another ./play --web is building', said)
                self.assertIsNone(proc.poll())
                self.assertNotIn('Built target', said)
            finally:
                os.killpg(proc.pid, 9)
                proc.wait()
                proc.stdout.close()
                proc.stderr.close()


class Server(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        files = {
            'index.html': b'<!doctype html><title>t</title>',
            'game.wasm': b'\0asm' + b'x' * 1000,
            'game.wasm.br': b'BROTLI',
            'game.wasm.gz': b'GZIP',
            'assets/a b.png': b'\x89PNG picture',
        }
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(d, name)), exist_ok=True)
            with open(os.path.join(d, name), 'wb') as f:
                f.write(data)
        self.proc = start_server(d, '--any-port', '--quiet')
        line = self.proc.stdout.readline()
        if not line.startswith('port '):
            self.proc.kill()
            self.fail(f'the server did not start: {line}{self.proc.stderr.read()}')
        self.port = int(line.split()[1])

    def tearDown(self):
        self.proc.kill()
        self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()
        self.dir.cleanup()

    def get(self, path, headers=None):
        conn = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        conn.request('GET', path, headers=headers or {})
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def test_listens_on_loopback_only(self):
        self.assertEqual(listening_addresses(self.port), ['0100007F'])

    def test_compressed_copies_types_and_cache_headers(self):
        cases = [
            # path, Accept-Encoding, body, Content-Encoding, Cache-Control
            ('/game.wasm?v=1a2b', 'gzip, deflate, br', b'BROTLI', 'br', 'immutable'),
            ('/game.wasm?v=1a2b', 'gzip', b'GZIP', 'gzip', 'immutable'),
            ('/game.wasm', '', b'\0asm' + b'x' * 1000, None, 'no-cache'),
            ('/', 'br', b'<!doctype html><title>t</title>', None, 'no-cache'),
            ('/assets/a%20b.png?v=9', 'br', b'\x89PNG picture', None, 'immutable'),
        ]
        for path, accept, body, encoding, cache in cases:
            with self.subTest(path=path, accept=accept):
                r, got = self.get(path, {'Accept-Encoding': accept} if accept else {})
                self.assertEqual(r.status, 200)
                self.assertEqual(got, body)
                self.assertEqual(r.getheader('Content-Encoding'), encoding)
                self.assertIn(cache, r.getheader('Cache-Control'))
                self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
        r, _ = self.get('/game.wasm', {'Accept-Encoding': 'br'})
        self.assertEqual(r.getheader('Content-Type'), 'application/wasm')
        r2, body = self.get('/game.wasm', {'Accept-Encoding': 'br',
                                            'If-None-Match': r.getheader('ETag')})
        self.assertEqual((r2.status, body), (304, b''))
        r, _ = self.get('/missing.js')
        self.assertEqual(r.status, 404)
        r, _ = self.get('/../serve_test.py')
        self.assertEqual(r.status, 404)

    def test_a_taken_port_is_said_in_one_line(self):
        for holder in ('127.0.0.1', '0.0.0.0'):
            with self.subTest(holder=holder):
                if holder == '127.0.0.1':
                    port = self.port  # another copy of the server answers there
                    other = None
                else:
                    other = socket.socket()
                    other.bind((holder, 0))
                    other.listen()
                    port = other.getsockname()[1]
                try:
                    run = subprocess.run([sys.executable, SERVE, '--directory', self.dir.name,
                                          '--port', str(port)],
                                         capture_output=True, text=True, timeout=20)
                finally:
                    if other:
                        other.close()
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stdout, '')
                self.assertNotIn('Traceback', run.stderr)
                self.assertEqual(len(run.stderr.strip().split('\n')), 1, run.stderr)
                self.assertIn(f'Port {port} on 127.0.0.1 is taken', run.stderr)
        # The first copy still answers.
        r, _ = self.get('/')
        self.assertEqual(r.status, 200)


if __name__ == '__main__':
    unittest.main(verbosity=2)
