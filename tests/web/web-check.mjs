// The web build in a real browser (Debian's chromium, headless, driven by puppeteer-core):
//
//   node web-check.mjs --site DIR --native EXE --assets DIR --scripts DIR --work DIR
//                      [--demo] [--only NAME] [--all-levels] [--figures FILE]
//
// - every script of --scripts (and with --demo the built-in demo) runs headless in the page
//   and natively: the traces must be the same line for line, the shots alike within the
//   tolerance of compare-shots, and a script or page error fails with its message;
// - a bad script line fails in the page with the line number, as natively;
// - Level 1 (with --all-levels every level) is played to its end by touches and mouse
//   presses that the browser dispatches, and the page's frame costs are kept as figures;
// - a reload keeps the stored settings; a picture and a sound missing on the server are each
//   logged once and the game goes on, with the first files' pack or without it; the page plays
//   without sound and without storage;
// - nothing the page loads comes from outside its own folder, and the game's log lines reach
//   the console only as debug messages;
// - the web app: Chrome finds it installable (through the DevTools protocol), the service
//   worker keeps every file of the build, and with the server gone a reload plays Level 1 to
//   its end with the settings kept;
// - the first visit on a throttled phone (1.6 Mbit/s, 150 ms, CPU 4x slower): the times to the
//   first picture and to the main menu;
// - the phone turned sideways mid-level (the turn picture, the game playable after), the page
//   hidden and shown (the sound stopped and resumed in the trace), and the grown-ups' gate
//   before a picture is shared.
// Exits 1 when anything fails; --figures writes the measured sizes and times as JSON.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = parseArgs(process.argv.slice(2));
const site = path.resolve(options.site);
const work = path.resolve(options.work);
const compareShots = path.join(here, '..', 'gles2', 'compare-shots');
const failures = [];
const figures = {};

function parseArgs(args) {
  const out = { demo: false, only: null, allLevels: false };
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    if (a === '--demo') out.demo = true;
    else if (a === '--all-levels') out.allLevels = true;
    else if (a.startsWith('--')) out[a.slice(2)] = args[++i];
  }
  for (const need of ['site', 'native', 'assets', 'scripts', 'work']) {
    if (!out[need]) {
      console.error(`web-check: --${need} is needed`);
      process.exit(2);
    }
    out[need] = path.resolve(out[need]);
  }
  return out;
}

function fail(what) {
  failures.push(what);
  console.log(`FAIL ${what}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// --- the server and the browser ---------------------------------------------------------

// The game's own server (what ./play --web runs) serves the folder above the site, so that a
// request that leaves the site's folder would still be answered, and seen.
const serveScript = path.join(here, '..', '..', 'host', 'web', 'serve.py');
async function startServer(root) {
  const server = spawn('/usr/bin/python3', ['-u', serveScript, '--directory', root, '--any-port',
    '--quiet'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) resolve(Number(m[1]));
    });
    server.on('exit', () => reject(new Error('the static server stopped')));
  });
  return { server, port };
}

async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'plumwick-chromium-'));
  const args = [
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    // WebGL through SwiftShader, chromium's own software GL: there is no GPU here.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // The tab keeps its animation frames while nobody looks at it.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 600000,
  });
  return { browser, profile };
}

// A fresh page that records what it loads, what it says and what goes wrong on it; with
// `play` the play button is tapped once it shows, as a child would.
async function openPage(browser, base, { test = null, query = '', before = null, play = false,
  setup = null, viewport = null, context: given = null } = {}) {
  const context = given || await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport ||
    { width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
  const seen = { console: [], typed: [], errors: [], requests: [] };
  page.on('console', (m) => {
    seen.console.push(m.text());
    seen.typed.push({ type: m.type(), text: m.text() });
  });
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('request', (r) => seen.requests.push(r.url()));
  if (before) await page.evaluateOnNewDocument(before);
  if (test) {
    await page.evaluateOnNewDocument((t) => {
      window.plumwickTest = t;
    }, test);
  }
  if (setup) await setup(page);
  const started = Date.now();
  await page.goto(`${base}index.html${query}`);
  if (play) await pressPlay(page);
  return { page, context, seen, started };
}

// The play button, tapped where it shows once the first files are in.
async function pressPlay(page, timeout = 60000) {
  await page.waitForFunction(() => window.plumwick && window.plumwick.readyAt !== null,
    { timeout, polling: 50 });
  const at = await page.evaluate(() => {
    const box = document.getElementById('play').getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  });
  await page.touchscreen.tap(at.x, at.y);
}

// The game's own lines (and the browser's complaints about its sound) that reached the console
// as more than a debug message.
async function loudLines(page, seen) {
  const own = new Set(await page.evaluate(() => window.plumwick.errors.concat(window.plumwick.trace)));
  return seen.typed.filter((m) => m.type !== 'debug' && m.type !== 'verbose' &&
    (own.has(m.text) || /AudioContext/.test(m.text))).map((m) => `${m.type}: ${m.text}`);
}

function checkRequests(seen, base, what) {
  for (const url of seen.requests) {
    if (!url.startsWith(base) && !url.startsWith('data:') && !url.startsWith('blob:')) {
      fail(`${what}: the page loaded ${url}, outside its folder ${base}`);
    }
  }
}

// --- scripted playthroughs ----------------------------------------------------------------

function runNative(script, dir, extra = []) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const args = ['--headless', '--trace', path.join(dir, 'trace.txt'), '--data',
    path.join(dir, 'data'), '--shots', path.join(dir, 'shots'), '--assets', options.assets,
    ...extra];
  if (script) args.push('--script', script);
  const run = spawnSync(options.native, args, { cwd: dir, encoding: 'utf8' });
  return { status: run.status, stderr: run.stderr };
}

async function runInPage(browser, base, scriptText, dir, extra = []) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const args = ['--headless', '--trace', '/out/trace.txt', '--data', '/work/data', '--shots',
    '/out/shots', ...extra];
  const files = { '/out/.keep': '' };
  if (scriptText !== null) {
    args.push('--script', '/in/test.script');
    files['/in/test.script'] = scriptText;
  }
  const { page, context, seen, started } = await openPage(browser, base, { test: { args, files } });
  await page.waitForFunction(() => window.plumwick && window.plumwick.done, {
    timeout: 600000,
    polling: 200,
  });
  const elapsed = Date.now() - started;
  const result = await page.evaluate(() => {
    const FS = window.Module.FS;
    const list = (dir) => {
      let out = [];
      let names = [];
      try {
        names = FS.readdir(dir).filter((n) => n !== '.' && n !== '..');
      } catch (e) {
        return out;
      }
      for (const n of names) {
        const p = `${dir}/${n}`;
        if (FS.isDir(FS.stat(p).mode)) out = out.concat(list(p));
        else out.push(p);
      }
      return out;
    };
    let trace = '';
    try {
      trace = new TextDecoder().decode(FS.readFile('/out/trace.txt'));
    } catch (e) {}
    return {
      status: window.plumwick.done.status,
      errors: window.plumwick.errors,
      trace,
      files: list('/out/shots'),
    };
  });
  fs.writeFileSync(path.join(dir, 'trace.txt'), result.trace);
  for (const file of result.files) {
    const b64 = await page.evaluate((f) => {
      const bytes = window.Module.FS.readFile(f);
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(s);
    }, file);
    const out = path.join(dir, 'shots', path.relative('/out/shots', file));
    fs.mkdirSync(path.dirname(out), { recursive: true });
    fs.writeFileSync(out, Buffer.from(b64, 'base64'));
  }
  checkRequests(seen, base, 'scripted run');
  await context.close();
  return { ...result, pageErrors: seen.errors, elapsed };
}

function firstDifference(a, b) {
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) {
      return `line ${i + 1}: native "${x[i] ?? '(end)'}", web "${y[i] ?? '(end)'}"`;
    }
  }
  return null;
}

async function playthrough(browser, base, name, scriptFile, extra = []) {
  const dir = path.join(work, 'playthroughs', name);
  const native = runNative(scriptFile, path.join(dir, 'native'), extra);
  const text = scriptFile ? fs.readFileSync(scriptFile, 'utf8') : null;
  const web = await runInPage(browser, base, text, path.join(dir, 'web'), extra);
  const what = `playthrough ${name}`;
  if (web.pageErrors.length) fail(`${what}: page error: ${web.pageErrors.join('; ')}`);
  if (web.status !== native.status) {
    fail(`${what}: the page ended with status ${web.status}, natively ${native.status}: ` +
      `${web.errors.slice(-3).join(' / ')}`);
  } else if (web.status !== 0) {
    fail(`${what}: status ${web.status}: ${web.errors.slice(-3).join(' / ')}`);
  }
  const nativeTrace = fs.readFileSync(path.join(dir, 'native', 'trace.txt'), 'utf8');
  const diff = firstDifference(nativeTrace, web.trace);
  if (diff) fail(`${what}: the traces differ at ${diff}`);
  const shotDir = path.join(dir, 'native', 'shots');
  // The scene dumps the script wrote: the same scene graph, to the last digit.
  const dumps = fs.existsSync(shotDir)
    ? fs.readdirSync(shotDir, { recursive: true }).map(String).filter((n) => n.endsWith('.json'))
    : [];
  for (const dump of dumps) {
    const other = path.join(dir, 'web', 'shots', dump);
    if (!fs.existsSync(other)) fail(`${what}: the page wrote no ${dump}`);
    else if (fs.readFileSync(other, 'utf8') !== fs.readFileSync(path.join(shotDir, dump), 'utf8')) {
      fail(`${what}: the dump ${dump} differs from the native one`);
    }
  }
  const shots = fs.existsSync(shotDir) &&
    fs.readdirSync(shotDir, { recursive: true }).some((n) => String(n).endsWith('.png'));
  if (shots) {
    const cmp = spawnSync(compareShots, [path.join(dir, 'native', 'shots'),
      path.join(dir, 'web', 'shots')], { encoding: 'utf8' });
    if (cmp.status !== 0) fail(`${what}: shots differ:\n${cmp.stdout}`);
    else console.log(`  ${cmp.stdout.trim().split('\n').pop()}`);
  }
  console.log(`ok ${name}: ${nativeTrace.split('\n').length - 1} trace lines, ` +
    `${dumps.length} dumps, ` +
    `${(web.elapsed / 1000).toFixed(1)} s in the page`);
  return web;
}

async function badScript(browser, base) {
  const dir = path.join(work, 'bad-script');
  fs.mkdirSync(dir, { recursive: true });
  const script = path.join(dir, 'bad.script');
  fs.writeFileSync(script, '# fine\nwait 0.5\ntap 100 north\n');
  const native = runNative(script, path.join(dir, 'native'));
  const web = await runInPage(browser, base, fs.readFileSync(script, 'utf8'),
    path.join(dir, 'web'));
  const line = web.errors.find((e) => e.startsWith('script:'));
  if (web.status !== 2 || !line || !line.startsWith('script:3:')) {
    fail(`bad script: status ${web.status}, message "${line}" (wanted status 2, script:3:)`);
  } else if (!native.stderr.includes(line)) {
    fail(`bad script: the page says "${line}", natively "${native.stderr.trim()}"`);
  } else {
    console.log(`ok bad script: ${line}`);
  }
}

// --- real input ---------------------------------------------------------------------------

// A script's lines as the browser's own input events in real time: design units become page
// pixels (the view fills the 768 x 1024 page), taps are touches, drags and fingers are the
// mouse or touches as they alternate. expect-scene checks the page's latest screen.
// `onWait(seconds, lineNo)` may take over a wait (and must then last as long).
async function playByInput(page, scriptText, what, onWait = null) {
  const toPage = (x, y) => ({ x: Number(x), y: 1024 - Number(y) });
  const cdp = await page.createCDPSession();
  let at = { x: 0, y: 0 };
  let useTouch = false;
  const touch = async (type, p) => {
    await cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }],
    });
  };
  const press = async (p) => {
    at = p;
    if (useTouch) await touch('touchStart', p);
    else {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
    }
  };
  const moveTo = async (p) => {
    at = p;
    if (useTouch) await touch('touchMove', p);
    else await page.mouse.move(p.x, p.y);
  };
  const release = async (p) => {
    at = p;
    if (useTouch) await touch('touchEnd', p);
    else await page.mouse.up();
  };
  const glide = async (to, seconds) => {
    const from = at;
    const steps = Math.max(1, Math.round(seconds * 60));
    const t0 = Date.now();
    for (let i = 1; i <= steps; ++i) {
      const f = i / steps;
      await moveTo({ x: from.x + (to.x - from.x) * f, y: from.y + (to.y - from.y) * f });
      const due = t0 + (i * 1000) / 60;
      if (due > Date.now()) await sleep(due - Date.now());
    }
  };
  let lineNo = 0;
  for (const raw of scriptText.split('\n')) {
    ++lineNo;
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter((w) => w);
    if (!words.length) continue;
    const [cmd, ...a] = words;
    switch (cmd) {
      case 'wait':
        if (!onWait || !(await onWait(Number(a[0]), lineNo))) await sleep(Number(a[0]) * 1000);
        break;
      case 'frames':
        await sleep((Number(a[0]) * 1000) / 60);
        break;
      case 'tap': {
        const p = toPage(a[0], a[1]);
        useTouch = true;
        await press(p);
        await sleep(1000 / 60);
        await release(p);
        break;
      }
      case 'drag': {
        useTouch = !useTouch;
        await press(toPage(a[0], a[1]));
        await glide(toPage(a[2], a[3]), Number(a[4]));
        await release(toPage(a[2], a[3]));
        break;
      }
      case 'down':
        useTouch = !useTouch;
        await press(toPage(a[0], a[1]));
        break;
      case 'move':
        await moveTo(toPage(a[0], a[1]));
        break;
      case 'glide':
        await glide(toPage(a[0], a[1]), Number(a[2]));
        break;
      case 'up':
        await release(toPage(a[0], a[1]));
        break;
      case 'back':
        await page.keyboard.press('Escape');
        break;
      case 'expect-scene': {
        const scene = await page.evaluate(() => {
          const s = window.plumwick.scenes;
          return s.length ? s[s.length - 1].scene : 'none';
        });
        if (scene !== a[0]) {
          fail(`${what}: line ${lineNo}: expected scene ${a[0]}, the page shows ${scene}`);
          return false;
        }
        break;
      }
      case 'shot':
      case 'dump':
        break;
      default:
        fail(`${what}: line ${lineNo}: "${cmd}" cannot be played by input`);
        return false;
    }
  }
  return true;
}

// What a real-time playthrough must show: the level's milestones in order, and every line of
// its `expect` file (without times and effect ids) somewhere after the level began. In real
// time, sounds started within a frame or two of each other may come in either order.
function levelEnded(trace, expectFile, level) {
  const plain = (l) => l.replace(/^[0-9]+\.[0-9]+ /, '').replace(/ id=[0-9]+/, '');
  const lines = trace.map(plain);
  let at = 0;
  for (const milestone of [`scene ${level}`, 'particle PhaseCompleteParticle.plist',
    'scene LevelScreen']) {
    const found = lines.indexOf(milestone, at);
    if (found < 0) return milestone;
    at = found + 1;
  }
  const start = lines.indexOf(`scene ${level}`);
  const rest = lines.slice(start);
  for (const want of fs.readFileSync(expectFile, 'utf8').split('\n')) {
    if (!want.trim() || want.startsWith('#')) continue;
    const i = rest.indexOf(plain(want));
    if (i < 0 && !lines.includes(plain(want))) return want;
    if (i >= 0) rest.splice(i, 1);
  }
  return null;
}

async function levelByInput(browser, base, stem, level, { rotate = false } = {}) {
  const what = `${stem} by real input`;
  const { page, context, seen } = await openPage(browser, base,
    { query: '?trace=1&seed=1', play: true });
  await playLevel(page, seen, base, stem, level, what, { rotate });
  await context.close();
}

// The phone turned sideways during a long wait of the level and back upright: sideways, the
// game stays letterboxed at 3:4 (drawn at the new size) under the turn picture; upright again,
// the picture is gone and the level goes on.
function rotationMidLevel(page, level, what) {
  let done = false;
  return async (seconds) => {
    if (done || seconds < 4) return false;
    const scene = await page.evaluate(() => window.plumwick.scenes.at(-1).scene);
    if (scene !== level) return false;
    done = true;
    const t0 = Date.now();
    const look = () => page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {
        css: [Math.round(box.width), Math.round(box.height)],
        buffer: [canvas.width, canvas.height],
        turn: getComputedStyle(document.getElementById('turn')).display,
        through: getComputedStyle(document.getElementById('turn')).pointerEvents,
      };
    });
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 1, hasTouch: true });
    await page.waitForFunction(() => document.getElementById('canvas').height === 390,
      { timeout: 2000, polling: 50 }).catch(() => {});
    const sideways = await look();
    await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
    await page.waitForFunction(() => document.getElementById('canvas').height === 1024,
      { timeout: 2000, polling: 50 }).catch(() => {});
    const upright = await look();
    if (String(sideways.css) !== '293,390' || String(sideways.buffer) !== '293,390' ||
      sideways.turn !== 'flex' || sideways.through !== 'none') {
      fail(`${what}: sideways the page shows ${JSON.stringify(sideways)}, wanted a 293x390 ` +
        'game under the turn picture, which lets touches through');
    } else if (String(upright.buffer) !== '768,1024' || upright.turn !== 'none') {
      fail(`${what}: upright again the page shows ${JSON.stringify(upright)}`);
    } else {
      console.log(`ok ${what}: turned sideways mid-level (game ${sideways.css}, the turn ` +
        'picture over it) and back');
    }
    const left = seconds * 1000 - (Date.now() - t0);
    if (left > 0) await sleep(left);
    return true;
  };
}

// A level played by input in a page that shows the game, then checked from its trace.
async function playLevel(page, seen, base, stem, level, what, { rotate = false } = {}) {
  await page.waitForFunction(() => window.plumwick.scenes.length > 0, { timeout: 60000 });
  const script = fs.readFileSync(path.join(options.scripts, `${stem}.script`), 'utf8');
  const played = await playByInput(page, script, what,
    rotate ? rotationMidLevel(page, level, what) : null);
  const state = await page.evaluate((l) => ({
    trace: window.plumwick.trace,
    scenes: window.plumwick.scenes,
    frames: window.plumwick.frames[l] || [],
  }), level);
  if (played) {
    const missing = levelEnded(state.trace, path.join(options.scripts, `${stem}.expect`), level);
    if (missing) fail(`${what}: "${missing}" is not in the page's trace`);
    else console.log(`ok ${what}: the level ended, back in ${state.scenes.at(-1).scene}`);
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  const loud = await loudLines(page, seen);
  if (loud.length) fail(`${what}: the console has more than debug messages: ${loud.slice(0, 3)}`);
  checkRequests(seen, base, what);
  fs.mkdirSync(work, { recursive: true });
  fs.writeFileSync(path.join(work, `${stem}-input-trace.txt`), state.trace.join('\n') + '\n');
  const sorted = [...state.frames].sort((a, b) => a - b);
  figures.frameMs = figures.frameMs || {};
  figures.frameMs[level] = {
    median: sorted[Math.floor(sorted.length / 2)],
    p95: sorted[Math.floor(sorted.length * 0.95)],
    max: sorted.at(-1),
    frames: sorted.length,
  };
}

// --- the page itself ----------------------------------------------------------------------

async function untilMainMenu(page) {
  await page.waitForFunction(
    () => window.plumwick.scenes.some((s) => s.scene === 'HelloWorld'),
    { timeout: 60000 });
}

async function loadTimes(browser, base) {
  const { page, context } = await openPage(browser, base, { play: true });
  await untilMainMenu(page);
  const t = await page.evaluate(() => ({
    ready: window.plumwick.readyAt,
    firstFrame: window.plumwick.firstFrameAt,
    mainMenu: window.plumwick.scenes.find((s) => s.scene === 'HelloWorld').at,
  }));
  figures.loadMs = { ready: Math.round(t.ready), firstFrame: Math.round(t.firstFrame),
    mainMenu: Math.round(t.mainMenu) };
  console.log(`ok load: the play button ${figures.loadMs.ready} ms, first frame ` +
    `${figures.loadMs.firstFrame} ms, main menu ${figures.loadMs.mainMenu} ms after the page ` +
    'began loading');
  await context.close();
}

// A first visit on a slow phone: 1.6 Mbit/s down, 150 ms each way, the processor four times
// slower. The page's first picture (the heart and the bar) must show within 1.5 s, and the
// main menu come within 8 s of navigation (the play button tapped as soon as it shows).
async function throttledFirstVisit(browser, base) {
  const what = 'throttled first visit';
  const { page, context, seen } = await openPage(browser, base, {
    play: true,
    setup: async (p) => {
      const cdp = await p.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
        uploadThroughput: 750e3 / 8,
      });
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    },
  });
  await page.waitForFunction(
    () => window.plumwick.scenes.some((s) => s.scene === 'HelloWorld'), { timeout: 120000 });
  const t = await page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const nav = performance.getEntriesByType('navigation')[0];
    return {
      firstPicture: paint ? paint.startTime : null,
      ready: window.plumwick.readyAt,
      mainMenu: window.plumwick.scenes.find((s) => s.scene === 'HelloWorld').at,
      startBytes: nav ? nav.transferSize : 0,
    };
  });
  const bytes = await page.evaluate(() => performance.getEntriesByType('resource')
    .reduce((n, r) => n + r.transferSize, 0));
  figures.throttledMs = { firstPicture: Math.round(t.firstPicture), ready: Math.round(t.ready),
    mainMenu: Math.round(t.mainMenu), bytesBeforeMainMenu: bytes + t.startBytes };
  const f = figures.throttledMs;
  if (t.firstPicture === null || f.firstPicture > 1500) {
    fail(`${what}: the first picture came at ${f.firstPicture} ms (at most 1500)`);
  } else if (f.mainMenu > 8000) {
    fail(`${what}: the main menu came at ${f.mainMenu} ms (at most 8000)`);
  } else {
    console.log(`ok ${what}: first picture ${f.firstPicture} ms, play button ${f.ready} ms, ` +
      `main menu ${f.mainMenu} ms, ${f.bytesBeforeMainMenu} bytes by then`);
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await context.close();
}

// Chrome finds the web app installable (no installability errors), reads its manifest without
// errors, and the service worker keeps every file of this build in one cache.
async function installable(browser, base) {
  const what = 'installable';
  // Not in a private window: Chrome installs nothing from one.
  const { page, seen } = await openPage(browser, base,
    { play: true, context: browser.defaultBrowserContext() });
  await untilMainMenu(page);
  await page.waitForFunction(() => window.plumwick.worker !== null, { timeout: 60000 });
  const cdp = await page.createCDPSession();
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  const manifest = await cdp.send('Page.getAppManifest');
  const kept = await page.evaluate(async () => {
    const keys = (await caches.keys()).filter((k) => k.startsWith('plumwick-'));
    const entries = keys.length ? (await (await caches.open(keys[0])).keys()).length : 0;
    return { keys, entries, worker: window.plumwick.worker };
  });
  const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(
    fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]);
  const version = /const VERSION = "([0-9a-f]+)"/.exec(
    fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1];
  const parsed = manifest.data ? JSON.parse(manifest.data) : {};
  if (errors.length) {
    fail(`${what}: Chrome says ${errors.map((e) => e.errorId).join(', ')}`);
  } else if (manifest.errors.length) {
    fail(`${what}: the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  } else if (kept.worker !== 'ready' || String(kept.keys) !== `plumwick-${version}` ||
    kept.entries !== files.length) {
    fail(`${what}: the worker ${kept.worker} keeps ${JSON.stringify(kept.keys)} with ` +
      `${kept.entries} files, wanted plumwick-${version} with ${files.length}`);
  } else {
    console.log(`ok ${what}: no installability errors, "${parsed.name}" ${parsed.display} ` +
      `${parsed.orientation}, ${parsed.icons.length} icons; the worker keeps ${kept.entries} ` +
      `files as plumwick-${version}`);
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await page.close();
}

// After one visit the server goes away altogether: the reload still starts the game from the
// worker's cache, with the setting stored on the first visit, and Level 1 plays to its end by
// touch.
async function offline(browser) {
  const what = 'offline';
  const own = await startServer(site);
  const base = `http://127.0.0.1:${own.port}/`;
  const { page, context, seen } = await openPage(browser, base, { query: '?trace=1&seed=1',
    play: true });
  await untilMainMenu(page);
  await page.waitForFunction(() => window.plumwick.worker !== null, { timeout: 60000 });
  await page.evaluate(() => window.plumwick.host('isAdColonyAdAvailable'));
  await sleep(800); // IndexedDB writes behind the game
  const worker = await page.evaluate(() => window.plumwick.worker);
  own.server.kill();
  await new Promise((resolve) => own.server.once('exit', resolve));
  const gone = await fetch(`${base}index.html`).then(() => false, () => true);
  await page.reload();
  await pressPlay(page).catch(() => {});
  const started = await page.waitForFunction(() => window.plumwick.scenes.length > 0,
    { timeout: 30000 }).then(() => true, () => false);
  const stored = await page.evaluate(() => window.plumwick.storedAtStart);
  if (worker !== 'ready' || !gone || !started) {
    fail(`${what}: worker ${worker}, server gone ${gone}, the game started ${started}`);
    await context.close();
    return;
  }
  if (!stored || !stored.includes('isAdColonyAdAvailable')) {
    fail(`${what}: offline the stored settings are "${stored}"`);
  } else {
    console.log('ok offline: the game starts with the server gone, the settings kept');
  }
  await playLevel(page, seen, base, 'level1', 'Phase1', 'Level 1 offline by touch');
  await context.close();
}

// The page hidden (another tab in front) is the game's background: the music and the effects
// go silent in the trace and the page's sound stops; shown again, both come back.
async function hiddenAndShown(browser, base) {
  const what = 'hidden and shown';
  const { page, context, seen } = await openPage(browser, base, { query: '?trace=1', play: true });
  await untilMainMenu(page);
  await sleep(1000);
  const mark = await page.evaluate(() => window.plumwick.trace.length);
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000 }).catch(() => {});
  await sleep(500);
  const away = await page.evaluate((m) => ({
    lines: window.plumwick.trace.slice(m).map((l) => l.replace(/^[0-9.]+ /, '')),
    sound: window.Module.pwAudioContext ? window.Module.pwAudioContext.state : 'none',
  }), mark);
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: 5000 }).catch(() => {});
  await sleep(500);
  const back = await page.evaluate((m) => ({
    lines: window.plumwick.trace.slice(m).map((l) => l.replace(/^[0-9.]+ /, '')),
    sound: window.Module.pwAudioContext ? window.Module.pwAudioContext.state : 'none',
  }), mark + away.lines.length);
  const has = (lines, want) => want.every((w) => lines.includes(w));
  if (!has(away.lines, ['music volume 0', 'effect volume 0']) || away.sound !== 'suspended') {
    fail(`${what}: hidden, the trace says ${JSON.stringify(away.lines)}, sound ${away.sound}`);
  } else if (!has(back.lines, ['effect volume 1', 'music volume 1']) || back.sound !== 'running') {
    fail(`${what}: shown again, the trace says ${JSON.stringify(back.lines)}, ` +
      `sound ${back.sound}`);
  } else {
    console.log(`ok ${what}: hidden "${away.lines.join(' / ')}", sound ${away.sound}; shown ` +
      `"${back.lines.join(' / ')}", sound ${back.sound}`);
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await other.close();
  await context.close();
}

async function reloadKeepsSettings(browser, base) {
  const what = 'reload';
  const { page, context, seen } = await openPage(browser, base, { query: '?trace=1', play: true });
  await untilMainMenu(page);
  const first = await page.evaluate(() => window.plumwick.storedAtStart);
  // The host reports an advertisement ready; the game stores that.
  await page.evaluate(() => window.plumwick.host('isAdColonyAdAvailable'));
  await page.waitForFunction(
    () => window.plumwick.trace.some((l) => l.includes('setting isAdColonyAdAvailable')),
    { timeout: 10000 });
  await sleep(500); // IndexedDB writes behind the game
  await page.reload();
  await pressPlay(page);
  await untilMainMenu(page);
  const second = await page.evaluate(() => window.plumwick.storedAtStart);
  if (first !== '') fail(`${what}: a fresh browser found settings already: ${first}`);
  if (!second || !second.includes('isAdColonyAdAvailable')) {
    fail(`${what}: after the reload the stored settings are "${second}"`);
  } else {
    console.log('ok reload keeps the stored settings');
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await context.close();
}

async function withoutStorage(browser, base) {
  const what = 'without storage';
  const { page, context, seen } = await openPage(browser, base, {
    before: () => {
      Object.defineProperty(window, 'indexedDB', {
        get() {
          throw new DOMException('storage is turned off', 'SecurityError');
        },
      });
    },
    play: true,
  });
  await untilMainMenu(page);
  const said = seen.console.filter((l) => l.includes('cannot store the settings'));
  if (said.length !== 1) fail(`${what}: the page said so ${said.length} times, not once`);
  else console.log(`ok ${what}: "${said[0]}"`);
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await context.close();
}

async function withoutSound(browser, base) {
  const what = 'without sound';
  const { page, context, seen } = await openPage(browser, base, {
    before: () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    },
    play: true,
  });
  await untilMainMenu(page);
  // Past the entrance, Play still leads to the level selection.
  await sleep(4500);
  await page.touchscreen.tap(654, 1024 - 545);
  await page.waitForFunction(
    () => window.plumwick.scenes.some((s) => s.scene === 'LevelScreen'),
    { timeout: 10000 }).catch(() => fail(`${what}: Play did not open the level selection`));
  const said = seen.console.filter((l) => l.includes('may not make sound'));
  if (said.length !== 1) fail(`${what}: the page said so ${said.length} times, not once`);
  else console.log(`ok ${what}: "${said[0]}"`);
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await context.close();
}

// The share button in a level opens the grown-ups' gate, not the picture: a short press on
// its circle shares nothing; held for three seconds and let go, the picture is downloaded (a
// browser without a share sheet for files, as here), and the page says so in its overlay,
// which lets touches through.
async function shareBehindGate(browser, base) {
  const what = 'share';
  const { page, context, seen } = await openPage(browser, base, { play: true });
  const downloads = path.join(work, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await untilMainMenu(page);
  await playByInput(page, `wait 4.5
tap 654 545
wait 2.8
tap 384 572
wait 3.7
expect-scene Phase1
tap 60 974.4
wait 1.5
tap 394 974.4
wait 1
`, what);
  const gate = await page.waitForFunction(() => !document.getElementById('gate').hidden,
    { timeout: 10000 }).then(() => true, () => false);
  const hold = async (ms) => {
    const at = await page.evaluate(() => {
      const box = document.getElementById('gate-hold').getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    await page.touchscreen.touchStart(at.x, at.y);
    await sleep(ms);
    await page.touchscreen.touchEnd();
  };
  const offered = await page.evaluate(() => window.plumwick.downloads.length);
  let early = -1;
  if (gate) {
    await hold(300);
    await sleep(300);
    early = await page.evaluate(() => window.plumwick.downloads.length);
    await hold(3300);
  }
  await page.waitForFunction(() => window.plumwick.downloads.length > 0, { timeout: 10000 })
    .catch(() => {});
  const state = await page.evaluate(() => {
    const box = document.getElementById('notice');
    return {
      downloads: window.plumwick.downloads,
      notice: box.textContent,
      shown: box.classList.contains('shown'),
      through: getComputedStyle(box).pointerEvents,
      gateGone: document.getElementById('gate').hidden,
    };
  });
  let file = null;
  for (let i = 0; i < 50 && !file; ++i) {
    file = fs.readdirSync(downloads).find((n) => n.endsWith('.png'));
    if (!file) await sleep(100);
  }
  const png = file ? fs.readFileSync(path.join(downloads, file)) : Buffer.alloc(0);
  if (!gate || offered !== 0) {
    fail(`${what}: the share button gave the picture without the grown-ups' gate ` +
      `(gate shown ${gate}, ${offered} downloads before it)`);
  } else if (early !== 0) {
    fail(`${what}: a short press on the gate shared the picture`);
  } else if (!file || png.subarray(1, 4).toString() !== 'PNG') {
    fail(`${what}: no PNG was downloaded (the page offered ${state.downloads})`);
  } else if (!state.shown || state.through !== 'none' || !state.notice || !state.gateGone) {
    fail(`${what}: the overlay says "${state.notice}", shown ${state.shown}, ` +
      `pointer-events ${state.through}, gate closed ${state.gateGone}`);
  } else {
    console.log(`ok ${what}: the gate first, a short press shares nothing, held 3 s: ` +
      `downloaded "${file}" (${png.length} bytes); "${state.notice}"`);
  }
  if (seen.errors.length) fail(`${what}: page error: ${seen.errors.join('; ')}`);
  await context.close();
}

// The canvas keeps 3:4 in the middle of any page, with the plum around it, and draws at the
// screen's own density.
async function layout(browser, base) {
  const cases = [
    { width: 390, height: 844, scale: 3, css: [390, 520], buffer: [1170, 1560] },
    { width: 1280, height: 720, scale: 1, css: [540, 720], buffer: [540, 720] },
  ];
  for (const c of cases) {
    const what = `layout ${c.width}x${c.height}@${c.scale}`;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.scale,
      hasTouch: true });
    await page.goto(`${base}index.html`);
    await pressPlay(page);
    await untilMainMenu(page);
    const got = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {
        css: [Math.round(box.width), Math.round(box.height)],
        at: [Math.round(box.left), Math.round(box.top)],
        buffer: [canvas.width, canvas.height],
        plum: getComputedStyle(document.body).backgroundColor,
      };
    });
    const centred = [Math.round((c.width - c.css[0]) / 2), Math.round((c.height - c.css[1]) / 2)];
    if (String(got.css) !== String(c.css) || String(got.buffer) !== String(c.buffer) ||
      String(got.at) !== String(centred) || got.plum !== 'rgb(59, 42, 74)') {
      fail(`${what}: ${JSON.stringify(got)}, wanted css ${c.css} at ${centred}, ` +
        `buffer ${c.buffer}, plum`);
    } else {
      console.log(`ok ${what}: canvas ${got.css} css px, ${got.buffer} pixels, at ${got.at}`);
    }
    await context.close();
  }
}

// A copy of the site without one picture and one sound the launch uses.
async function missingAssets(browser, port) {
  const what = 'missing assets';
  const partial = path.join(path.dirname(site), 'site-partial');
  fs.rmSync(partial, { recursive: true, force: true });
  fs.mkdirSync(path.join(partial, 'assets'), { recursive: true });
  const gone = ['Main_pillow.png', 'MUSIC.mp3'];
  // Without the first files' pack as well: the page then fetches them one by one.
  for (const name of fs.readdirSync(site)) {
    if (name !== 'assets' && !name.startsWith('first.pack')) {
      fs.symlinkSync(path.join(site, name), path.join(partial, name));
    }
  }
  for (const name of fs.readdirSync(path.join(site, 'assets'))) {
    if (!gone.includes(name)) {
      fs.symlinkSync(path.join(site, 'assets', name), path.join(partial, 'assets', name));
    }
  }
  const base = `http://127.0.0.1:${port}/site-partial/`;
  const script = path.join(options.scripts, 'menus.script');
  const web = await runInPage(browser, base, fs.readFileSync(script, 'utf8'),
    path.join(work, 'missing-assets'));
  if (web.status !== 0) fail(`${what}: status ${web.status}: ${web.errors.slice(-3).join(' / ')}`);
  for (const name of gone) {
    const lines = web.errors.filter((l) => l.includes(name));
    if (lines.length !== 1) fail(`${what}: ${name} was logged ${lines.length} times: ${lines}`);
    else console.log(`ok ${what}: ${lines[0]}`);
  }
  // A visitor's page, with no pack to be had: the first files one by one, the main menu
  // without its pillow, which is logged once.
  const { page, context, seen } = await openPage(browser, base, { play: true });
  const menu = await untilMainMenu(page).then(() => true, () => false);
  await sleep(1000);
  const errors = await page.evaluate(() => window.plumwick.errors);
  const pillow = errors.filter((l) => l.includes('Main_pillow.png'));
  if (!menu || pillow.length !== 1 || seen.errors.length) {
    fail(`${what}: without the pack the main menu came ${menu}, the pillow was logged ` +
      `${pillow.length} times, page errors ${seen.errors}`);
  } else {
    console.log(`ok ${what}: without the pack the first files come one by one: ${pillow[0]}`);
  }
  await context.close();
  fs.rmSync(partial, { recursive: true, force: true });
}

// The site's sizes: raw, and as sent (the brotli copy where there is one).
function sizes() {
  const entry = (file) => {
    const bytes = fs.statSync(file).size;
    const br = fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size : bytes;
    return { bytes, sent: br };
  };
  const add = (a, b) => ({ bytes: a.bytes + b.bytes, sent: a.sent + b.sent });
  const sum = (dir, names) => names.reduce((t, n) => add(t, entry(path.join(dir, n))),
    { bytes: 0, sent: 0 });
  const real = (dir) => fs.readdirSync(dir).filter((n) => !/\.(br|gz)$/.test(n) &&
    fs.statSync(path.join(dir, n)).isFile());
  const list = fs.readFileSync(path.join(site, 'assets.txt'), 'utf8').split('\n')
    .filter((l) => l).map((l) => l.split('\t'));
  const first = list.filter((f) => f[3] === 'first').map((f) => f[0]);
  figures.sizes = {
    wasm: entry(path.join(site, 'plumwick.wasm')),
    js: entry(path.join(site, 'plumwick.js')),
    page: sum(site, ['index.html', 'page.js', 'page.css', 'assets.txt', 'sw.js',
      'manifest.webmanifest']),
    data: sum(path.join(site, 'assets'), real(path.join(site, 'assets'))),
    firstData: sum(path.join(site, 'assets'), first),
    pack: entry(path.join(site, 'first.pack')),
    files: list.length,
    firstFiles: first.length,
  };
}

// --- the run ------------------------------------------------------------------------------

const { server, port } = await startServer(path.dirname(site));
const base = `http://127.0.0.1:${port}/${path.basename(site)}/`;
const { browser, profile } = await startBrowser();
try {
  const only = options.only;
  const scripts = fs.readdirSync(options.scripts).filter((n) => n.endsWith('.script')).sort();
  for (const name of scripts) {
    const stem = name.replace(/\.script$/, '');
    if (only && only !== stem) continue;
    await playthrough(browser, base, stem, path.join(options.scripts, name));
  }
  if (!only || only === 'squeeze') {
    await playthrough(browser, base, 'squeeze-960x540',
      path.join(options.scripts, 'squeeze', 'main-menu-squeeze.script'), ['--window', '960x540']);
  }
  if (options.demo && (!only || only === 'demo')) {
    const demo = await playthrough(browser, base, 'demo', null);
    figures.demoSecondsInPage = demo.elapsed / 1000;
  }
  if (only && only.startsWith('page:')) {
    // One page check by its function's name, e.g. --only page:installable.
    const checks = { installable, offline, hiddenAndShown, throttledFirstVisit, shareBehindGate,
      loadTimes, layout, reloadKeepsSettings };
    await checks[only.slice(5)](browser, base);
  }
  if (!only || only === 'page') {
    await badScript(browser, base);
    await levelByInput(browser, base, 'level1', 'Phase1', { rotate: true });
    if (options.allLevels) {
      await levelByInput(browser, base, 'level2', 'Phase_2');
      await levelByInput(browser, base, 'level3', 'Phase3_InjuryView');
      await levelByInput(browser, base, 'level4', 'injection_simulator_phase_4');
    }
    await reloadKeepsSettings(browser, base);
    await withoutStorage(browser, base);
    await withoutSound(browser, base);
    await missingAssets(browser, port);
    await shareBehindGate(browser, base);
    await layout(browser, base);
    await loadTimes(browser, base);
    await installable(browser, base);
    await offline(browser);
    await hiddenAndShown(browser, base);
    await throttledFirstVisit(browser, base);
  }
  sizes();
} catch (e) {
  fail(`the browser test stopped: ${e.stack || e}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}

if (options.figures) fs.writeFileSync(options.figures, JSON.stringify(figures, null, 2) + '\n');
console.log(JSON.stringify(figures));
if (failures.length) {
  console.log(`${failures.length} web check(s) failed`);
  process.exit(1);
}
console.log('every web check passed');
