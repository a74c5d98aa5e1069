// Lighthouse's mobile audit of the web build, run by hand (not part of ./check):
//
//   (cd tools/web-audit && npm ci --no-audit --no-fund)
//   node tools/web-audit/audit.mjs --site build/web/site --out DIR [--devtools]
//
// Serves the site with the game's own server, starts Debian's chromium headless with one
// profile, and audits the page twice: a first visit (Lighthouse clears the site's storage
// first) and a second one that keeps what the first left (the service worker's cache). Prints
// each category's score, every failed audit and the bytes transferred, and writes both
// reports (HTML and JSON) into DIR. --devtools throttles the real network and processor
// instead of Lighthouse's simulation.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : null;
};
const site = option('site');
const out = option('out');
if (!site || !out) {
  console.error('audit: --site DIR and --out DIR are needed');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

function started(child, pattern) {
  return new Promise((resolve, reject) => {
    let text = '';
    const look = (chunk) => {
      text += chunk;
      const m = pattern.exec(text);
      if (m) resolve(m[1]);
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => reject(new Error(`stopped (${code}): ${text.slice(-400)}`)));
  });
}

const server = spawn('/usr/bin/python3', ['-u', path.join(here, '..', '..', 'host', 'web', 'serve.py'),
  '--directory', path.resolve(site), '--any-port', '--quiet'], { stdio: ['ignore', 'pipe', 'pipe'] });
const port = await started(server, /port (\d+)/);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plumwick-audit-'));
const chromeArgs = ['--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', 'about:blank'];
if (process.getuid && process.getuid() === 0) chromeArgs.unshift('--no-sandbox');
const chrome = spawn('/usr/bin/chromium', chromeArgs, { stdio: ['ignore', 'pipe', 'pipe'] });
const debugPort = await started(chrome, /DevTools listening on ws:\/\/[^:]+:(\d+)\//);

const lighthouse = path.join(here, 'node_modules', '.bin', 'lighthouse');
function audit(name, extra) {
  return new Promise((resolve, reject) => {
    const run = spawn(lighthouse, [`http://127.0.0.1:${port}/index.html`, `--port=${debugPort}`,
      '--output=json', '--output=html', `--output-path=${path.join(out, name)}`, '--quiet',
      ...(args.includes('--devtools') ? ['--throttling-method=devtools'] : []), ...extra],
    { stdio: 'inherit' });
    run.on('exit', (code) => (code === 0 ? resolve() : reject(new Error(`lighthouse ${code}`))));
  });
}

let status = 0;
try {
  const visits = [['first', []], ['second', ['--disable-storage-reset']]];
  for (const [name, extra] of visits) {
    await audit(name, extra);
    const report = JSON.parse(fs.readFileSync(path.join(out, `${name}.report.json`), 'utf8'));
    const scores = Object.values(report.categories)
      .map((c) => `${c.id} ${Math.round(c.score * 100)}`).join(', ');
    const requests = report.audits['network-requests'].details.items;
    const sent = requests.reduce((n, r) => n + (r.transferSize || 0), 0);
    const m = report.audits.metrics.details.items[0];
    console.log(`${name} visit: ${scores}; ${requests.length} requests, ${sent} bytes transferred; ` +
      `first contentful paint ${Math.round(m.firstContentfulPaint)} ms, largest ` +
      `${Math.round(m.largestContentfulPaint)} ms, blocking ${Math.round(m.totalBlockingTime)} ms`);
    const failed = Object.values(report.audits).filter((a) => a.score !== null && a.score < 0.9 &&
      ['binary', 'numeric', 'metricSavings'].includes(a.scoreDisplayMode));
    for (const a of failed) console.log(`  ${a.id}: ${a.score} ${a.displayValue || ''}`);
  }
} catch (e) {
  console.error(`audit: ${e.message}`);
  status = 1;
} finally {
  chrome.kill();
  server.kill();
  await new Promise((resolve) => setTimeout(resolve, 300));
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
