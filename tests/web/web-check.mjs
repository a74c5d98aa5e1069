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
//   logged once and the game goes on; the page plays without sound and without storage;
// - nothing the page loads comes from outside its own folder.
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

// Python's static server from Debian serves the folder above the site, so that a request
// that leaves the site's folder would still be answered, and seen.
async function startServer(root) {
  const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
    '--directory', root, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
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

// A fresh page that records what it loads, what it says and what goes wrong on it.
async function openPage(browser, base, { test = null, query = '', before = null } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 768, height: 1024, deviceScaleFactor: 1, hasTouch: true });
  const seen = { console: [], errors: [], requests: [] };
  page.on('console', (m) => seen.console.push(m.text()));
  page.on('pageerror', (e) => seen.errors.push(e.message));
  page.on('request', (r) => seen.requests.push(r.url()));
  if (before) await page.evaluateOnNewDocument(before);
  if (test) {
    await page.evaluateOnNewDocument((t) => {
      window.plumwickTest = t;
    }, test);
  }
  const started = Date.now();
  await page.goto(`${base}index.html${query}`);
  return { page, context, seen, started };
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
async function playByInput(page, scriptText, what) {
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
        await sleep(Number(a[0]) * 1000);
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

async function levelByInput(browser, base, stem, level) {
  const what = `${stem} by real input`;
  const { page, context, seen } = await openPage(browser, base, { query: '?trace=1&seed=1' });
  await page.waitForFunction(() => window.plumwick.scenes.length > 0, { timeout: 60000 });
  const script = fs.readFileSync(path.join(options.scripts, `${stem}.script`), 'utf8');
  const played = await playByInput(page, script, what);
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
  await context.close();
}

// --- the page itself ----------------------------------------------------------------------

async function untilMainMenu(page) {
  await page.waitForFunction(
    () => window.plumwick.scenes.some((s) => s.scene === 'HelloWorld'),
    { timeout: 60000 });
}

async function loadTimes(browser, base) {
  const { page, context } = await openPage(browser, base);
  await untilMainMenu(page);
  const t = await page.evaluate(() => ({
    firstFrame: window.plumwick.firstFrameAt,
    mainMenu: window.plumwick.scenes.find((s) => s.scene === 'HelloWorld').at,
  }));
  figures.loadMs = { firstFrame: Math.round(t.firstFrame), mainMenu: Math.round(t.mainMenu) };
  console.log(`ok load: first frame ${figures.loadMs.firstFrame} ms, main menu ` +
    `${figures.loadMs.mainMenu} ms after the page began loading`);
  await context.close();
}

async function reloadKeepsSettings(browser, base) {
  const what = 'reload';
  const { page, context, seen } = await openPage(browser, base, { query: '?trace=1' });
  await untilMainMenu(page);
  const first = await page.evaluate(() => window.plumwick.storedAtStart);
  // The host reports an advertisement ready; the game stores that.
  await page.evaluate(() => window.plumwick.host('isAdColonyAdAvailable'));
  await page.waitForFunction(
    () => window.plumwick.trace.some((l) => l.includes('setting isAdColonyAdAvailable')),
    { timeout: 10000 });
  await sleep(500); // IndexedDB writes behind the game
  await page.reload();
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

// The share button in a level downloads the picture, and the page says so in its overlay,
// which lets touches through.
async function shareDownloads(browser, base) {
  const what = 'share';
  const { page, context, seen } = await openPage(browser, base);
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
  await page.waitForFunction(() => window.plumwick.downloads.length > 0, { timeout: 10000 })
    .catch(() => {});
  const state = await page.evaluate(() => {
    const box = document.getElementById('notice');
    return {
      downloads: window.plumwick.downloads,
      notice: box.textContent,
      shown: box.classList.contains('shown'),
      through: getComputedStyle(box).pointerEvents,
    };
  });
  let file = null;
  for (let i = 0; i < 50 && !file; ++i) {
    file = fs.readdirSync(downloads).find((n) => n.endsWith('.png'));
    if (!file) await sleep(100);
  }
  const png = file ? fs.readFileSync(path.join(downloads, file)) : Buffer.alloc(0);
  if (!file || png.subarray(1, 4).toString() !== 'PNG') {
    fail(`${what}: no PNG was downloaded (the page offered ${state.downloads})`);
  } else if (!state.shown || state.through !== 'none' || !state.notice) {
    fail(`${what}: the overlay says "${state.notice}", shown ${state.shown}, ` +
      `pointer-events ${state.through}`);
  } else {
    console.log(`ok ${what}: downloaded "${file}" (${png.length} bytes); "${state.notice}"`);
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
    await page.setViewport({ width: c.width, height: c.height, deviceScaleFactor: c.scale });
    await page.goto(`${base}index.html`);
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
  for (const name of fs.readdirSync(site)) {
    if (name !== 'assets') fs.symlinkSync(path.join(site, name), path.join(partial, name));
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
  fs.rmSync(partial, { recursive: true, force: true });
}

function sizes() {
  const entry = (file) => {
    const bytes = fs.readFileSync(file);
    return { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  };
  const add = (a, b) => ({ bytes: a.bytes + b.bytes, gzip: a.gzip + b.gzip });
  let assets = { bytes: 0, gzip: 0 };
  for (const name of fs.readdirSync(path.join(site, 'assets'))) {
    assets = add(assets, entry(path.join(site, 'assets', name)));
  }
  let page = { bytes: 0, gzip: 0 };
  for (const name of ['index.html', 'page.js', 'page.css', 'assets.txt']) {
    page = add(page, entry(path.join(site, name)));
  }
  figures.sizes = {
    wasm: entry(path.join(site, 'plumwick.wasm')),
    js: entry(path.join(site, 'plumwick.js')),
    page,
    data: assets,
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
  if (!only || only === 'page') {
    await badScript(browser, base);
    await levelByInput(browser, base, 'level1', 'Phase1');
    if (options.allLevels) {
      await levelByInput(browser, base, 'level2', 'Phase_2');
      await levelByInput(browser, base, 'level3', 'Phase3_InjuryView');
      await levelByInput(browser, base, 'level4', 'injection_simulator_phase_4');
    }
    await reloadKeepsSettings(browser, base);
    await withoutStorage(browser, base);
    await withoutSound(browser, base);
    await missingAssets(browser, port);
    await shareDownloads(browser, base);
    await layout(browser, base);
    await loadTimes(browser, base);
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
