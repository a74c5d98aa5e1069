// Finishes the site folder once everything in it is built:
//
//   node finish-site.mjs SOURCE_DIR SITE_DIR
//
// - every file gets a short content hash; the page asks for each file as NAME?v=HASH, so a
//   file may be cached for a year and a new build is fetched afresh only where it changed;
// - assets.txt lists every file of assets/ with its size and hash in the order of
//   SOURCE_DIR/load-order.txt, the first files (what the splash and the main menu need)
//   marked, so the page can start the game as soon as those are in and fetch the rest behind
//   it; first.pack holds the first files one after another, for the page to fetch in one
//   request;
// - index.html (from SOURCE_DIR/index.html) carries the hashes of what it loads, and sw.js
//   (from SOURCE_DIR/sw.js) the build's version and the list of every file to keep offline;
// - text files and the wasm get brotli and gzip copies beside them (NAME.br, NAME.gz) for a
//   server to send as they are.
// Files are rewritten only when their content changes, so a build that changed nothing
// leaves the folder as it was.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [source, site] = process.argv.slice(2).map((p) => path.resolve(p));
if (!source || !site) {
  console.error('finish-site: SOURCE_DIR SITE_DIR are needed');
  process.exit(2);
}

const compressed = /\.(html|js|css|txt|plist|webmanifest|svg|json|wasm)$/;
// What the site holds but the page does not fetch by name: made here, or copies.
const made = new Set(['index.html', 'sw.js', 'assets.txt', 'first.pack']);

function writeIfChanged(file, bytes) {
  const data = Buffer.isBuffer(bytes) ? bytes : Buffer.from(bytes);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(data)) return false;
  const tmp = `${file}.tmp`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
  return true;
}

function hashOf(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
}

// Every file of the site (relative, with '/'), but the compressed copies and dot files.
function listFiles(dir, prefix = '') {
  let out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name.startsWith('.')) continue;
    const rel = prefix + entry.name;
    if (entry.isDirectory()) out = out.concat(listFiles(path.join(dir, entry.name), `${rel}/`));
    else if (entry.isFile() && !/\.(br|gz|tmp)$/.test(entry.name)) out.push(rel);
  }
  return out.sort();
}

// The compressed copies of one file, remade when it is newer than they are.
function compress(rel) {
  const file = path.join(site, rel);
  const stat = fs.statSync(file);
  const bytes = fs.readFileSync(file);
  for (const [ext, pack] of [
    ['.br', (b) => zlib.brotliCompressSync(b, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length,
      },
    })],
    ['.gz', (b) => zlib.gzipSync(b, { level: 9 })],
  ]) {
    const out = file + ext;
    if (fs.existsSync(out) && fs.statSync(out).mtimeMs >= stat.mtimeMs) continue;
    fs.writeFileSync(`${out}.tmp`, pack(bytes));
    fs.renameSync(`${out}.tmp`, out);
  }
}

// Compressed copies whose file is gone.
function dropOrphans(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) dropOrphans(p);
    else if (/\.(br|gz)$/.test(entry.name) && !fs.existsSync(p.slice(0, -3))) fs.rmSync(p);
  }
}

const orderLines = fs.readFileSync(path.join(source, 'load-order.txt'), 'utf8').split('\n')
  .map((l) => l.replace(/^#.*/, '').trim()).filter((l) => l);
const split = orderLines.indexOf('[later]');
const first = new Set(split < 0 ? orderLines : orderLines.slice(0, split));
const order = orderLines.filter((l) => l !== '[later]');

const hashes = {};
const sizes = {};
for (const rel of listFiles(site)) {
  if (made.has(rel)) continue;
  const bytes = fs.readFileSync(path.join(site, rel));
  hashes[rel] = hashOf(bytes);
  sizes[rel] = bytes.length;
}

// assets.txt: "NAME<tab>SIZE<tab>HASH<tab>first|later", the first files first.
const assets = Object.keys(hashes).filter((r) => r.startsWith('assets/'))
  .map((r) => r.slice('assets/'.length));
for (const name of order) {
  if (!assets.includes(name)) {
    console.error(`finish-site: load-order.txt names ${name}, which assets/ does not have`);
    process.exit(1);
  }
}
const ordered = [...order, ...assets.filter((n) => !order.includes(n))];
const assetList = ordered.map((n) => [n, sizes[`assets/${n}`], hashes[`assets/${n}`],
  first.has(n) ? 'first' : 'later'].join('\t') + '\n').join('');
writeIfChanged(path.join(site, 'assets.txt'), assetList);
hashes['assets.txt'] = hashOf(Buffer.from(assetList));

// first.pack: the first files one after another in the order of assets.txt, fetched by the
// page in one request (their sizes in assets.txt say where each one ends).
const firstNames = ordered.filter((n) => first.has(n));
const pack = Buffer.concat(firstNames.map((n) => fs.readFileSync(path.join(site, 'assets', n))));
writeIfChanged(path.join(site, 'first.pack'), pack);
hashes['first.pack'] = hashOf(pack);

// The page, with the hash of each file it loads.
const page = fs.readFileSync(path.join(source, 'index.html'), 'utf8').replace(/@v:([^@]+)@/g,
  (_, name) => {
    if (!hashes[name]) {
      console.error(`finish-site: index.html asks for ${name}, which the site does not have`);
      process.exit(1);
    }
    return hashes[name];
  });
writeIfChanged(path.join(site, 'index.html'), page);
hashes['index.html'] = hashOf(Buffer.from(page));

// The worker: the build's version is the hash of every file's hash, so any change to any
// file is a new version, and the files to keep are exactly this build's.
const version = hashOf(Buffer.from(JSON.stringify(hashes)));
// The first files are kept as the pack the page asks for, not one by one as well.
const packed = new Set(firstNames.map((n) => `assets/${n}`));
const urls = Object.keys(hashes).filter((rel) => !packed.has(rel)).sort().map((rel) => {
  const url = rel.split('/').map(encodeURIComponent).join('/');
  // The page and the manifest are asked for by their plain names.
  return rel === 'index.html' || rel === 'manifest.webmanifest' ? url : `${url}?v=${hashes[rel]}`;
});
const worker = fs.readFileSync(path.join(source, 'sw.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(urls, null, 1));
writeIfChanged(path.join(site, 'sw.js'), worker);

for (const rel of listFiles(site)) {
  if (compressed.test(rel)) compress(rel);
}
dropOrphans(site);
console.log(`finish-site: version ${version}, ${urls.length} files`);
