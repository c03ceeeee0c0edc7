// fieldline's Kiwix archive as an offline library uses it: zimcheck, size,
// metadata; served by kiwix-serve to Chromium, Firefox and WebKit (engines.mjs),
// the pointer table on the English and Arabic pages, the file of every language
// and its chooser; the desktop reader's picture, from screenshots under Xvfb.
// Usage: node platforms/kiwix/kiwix_test.mjs ZIM POINTER_CASES_FILE (VERBOSE=1: every check)
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { chromiumEngine, firefoxEngine, webkitEngine } from '../web/engines.mjs';
import { check, finish, pointerRows as readRows, problemsWith } from '../web/checks.mjs';

const { chromium } = createRequire(new URL('../web/package.json', import.meta.url))('playwright-core');
const [zim, casesFile] = process.argv.slice(2);
const ICON = new URL('../linux/icons/48.png', import.meta.url);
const ROWS = readRows(casesFile);
const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What this starts, each the leader of a process group (the reader's
// helpers are in its group), is stopped however the test ends.
const started = [];
const start = (command, args, options = {}) => {
  const child = spawn(command, args, { detached: true, stdio: 'ignore', ...options });
  started.push(child);
  return child;
};
process.on('exit', () => started.forEach((child) => { try { process.kill(-child.pid); } catch { /* gone */ } }));
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
const freePort = () => new Promise((resolve) => {
  const probe = createServer().listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
});

// Tries READ until it gives no problems, for up to 15 s: how soon a busy
// machine draws is not what a row proves.
async function until(read) {
  const deadline = Date.now() + 15000;
  let problems;
  while ((problems = await read().catch((error) => [String(error)])).length && Date.now() < deadline) await settle(100);
  return problems;
}

// ---- The archive ----
const zimcheck = spawnSync('zimcheck', ['-A', zim], { encoding: 'utf8' });
check('zimcheck -A', zimcheck.status === 0 && !/\[ERROR\]/.test(zimcheck.stdout) ? [] : [zimcheck.stdout.slice(-800)]);
const size = statSync(zim).size;
check(`${size} bytes, at most 1,000,000`, size <= 1000000 ? [] : ['too large']);

// ---- Served by kiwix-serve ----
const port = await freePort();
start('kiwix-serve', ['--address', '127.0.0.1', '--port', String(port), '--attachToProcess', String(process.pid), zim]);
const root = `http://127.0.0.1:${port}/`;
let catalog = '';
for (let tries = 0; !catalog.includes('<entry>') && tries < 100; tries++) {
  catalog = await fetch(`${root}catalog/v2/entries`).then((reply) => reply.text(), () => settle(100).then(() => ''));
}
// Where kiwix-serve puts the book's entries: its catalog says.
const book = new URL(`${catalog.match(/<link type="text\/html" href="([^"]+)"/)?.[1]}/`, root).href;
const meta = (name) => fetch(`${book.replace(root, `${root}raw/`)}meta/${name}`)
  .then(async (reply) => Buffer.from(await reply.arrayBuffer()), () => Buffer.alloc(0));
const text = async (name) => (await meta(name)).toString();
const date = new Date(Number(process.env.SOURCE_DATE_EPOCH) * 1000).toISOString().slice(0, 10);
// Each language's ISO 639-3 code by Debian's iso-codes, from the pages the
// archive holds (named by their tags), whatever table the maker has.
const iso = JSON.parse(readFileSync('/usr/share/iso-codes/json/iso_639-3.json', 'utf8'))['639-3'];
const tags = String(execFileSync('zimdump', ['list', zim])).split('\n').map((path) => path.match(/^fieldline_(.+)\.html$/)?.[1])
  .filter((tag) => tag && tag !== 'all');
const codes = new Set(tags.map((tag) => tag.split('-')[0]).map((base) => iso.find((l) => l.alpha_2 === base || l.alpha_3 === base)?.alpha_3));
for (const [name, good] of [
  ['Name', (v) => v === 'fieldline_mul_all' && basename(zim) === `${v}_${date.slice(0, 7)}.zim`],
  ['Title', (v) => v.length > 0 && v.length <= 30],
  ['Description', (v) => v.length > 0 && v.length <= 80],
  ['Language', (v) => v.split(',').length === codes.size && v.split(',').every((code) => codes.has(code))],
  ['Creator', (v) => v === 'fieldline'],
  ['Publisher', (v) => v === 'fieldline'],
  ['Date', (v) => v === date],
  ['Tags', (v) => /(^|;)_category:other(;|$)/.test(v) && /(^|;)_pictures:yes(;|$)/.test(v)],
]) {
  const value = await text(name);
  check(`metadata ${name}: ${value}`, good(value) ? [] : ['not as a library lists it']);
}
check('metadata Illustration_48x48@1: the icon', (await meta('Illustration_48x48@1')).equals(readFileSync(ICON)) ? [] : ['not the icon']);

// Chromium launched as the browser test launches it, and closed with its engine.
const launch = { executablePath: ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find(existsSync),
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run'] };
const ENGINES = [async () => {
  const browser = await chromium.launch(launch);
  return { ...chromiumEngine(browser), close: () => browser.close() };
}, firefoxEngine, webkitEngine];
// "x,y" -> [r, g, b, a] of every pixel of the canvas that is not opaque black.
const canvasPicture = (tab) => tab.evaluate(() => {
  const data = document.querySelector('canvas').getContext('2d').getImageData(0, 0, 320, 200).data;
  const lit = {};
  for (let i = 0, n = 0; i < data.length && n < 300; i += 4) {
    if (data[i] || data[i + 1] || data[i + 2] || data[i + 3] !== 255) {
      lit[`${(i / 4) % 320},${Math.floor(i / 4 / 320)}`] = Array.from(data.slice(i, i + 4));
      n++;
    }
  }
  return lit;
});
const page = (tab) => tab.evaluate(() => [document.documentElement.lang, document.documentElement.dir, location.pathname,
  new URLSearchParams(location.search).get('lang')]);
// ROWS of the pointer table, by mouse on TAB's canvas.
async function pointerRows(tab, label, rows) {
  const [x, y, width] = await tab.evaluate(() => { const b = document.querySelector('canvas').getBoundingClientRect(); return [b.x, b.y, b.width]; });
  const scale = width / 320;
  for (const row of rows) {
    await tab.move(x + row.at[0] * scale + Math.floor(scale / 2), y + row.at[1] * scale + Math.floor(scale / 2));
    check(`${label}: ${row.name}`, await until(async () => problemsWith(await canvasPicture(tab), row)));
  }
}
for (const make of ENGINES) {
  const engine = await make();
  try {
    for (const [lang, dir] of [['en', 'ltr'], ['ar', 'rtl']]) {
      const tab = await engine.newTab({ width: 600, height: 800 });
      await tab.goto(`${book}fieldline_${lang}.html`);
      check(`${engine.name}: fieldline_${lang}.html is ${lang}, ${dir}`, (await page(tab)).slice(0, 2).join() === `${lang},${dir}` ? [] : [await page(tab)]);
      await pointerRows(tab, `${engine.name}: fieldline_${lang}.html`, ROWS);
      await tab.close();
    }
    // The archive's main page is the file of every language; its chooser
    // switches language within it.
    const tab = await engine.newTab({ width: 600, height: 800 });
    await tab.goto(book);
    await pointerRows(tab, `${engine.name}: the main page`, ROWS.slice(0, 1));
    const link = await tab.evaluate(() => {
      const a = document.querySelector('nav a[hreflang="ar"]');
      a.scrollIntoView({ block: 'center' });
      const b = a.getBoundingClientRect();
      return [b.x + b.width / 2, b.y + b.height / 2];
    });
    await tab.click(...link);
    check(`${engine.name}: the chooser's العربية: the same file in Arabic`, await until(async () => {
      const [lang, dir, path, asked] = await page(tab);
      return lang === 'ar' && dir === 'rtl' && path.endsWith('/fieldline_all.html') && asked === 'ar' ? [] : [`${lang} ${dir} ${path} ${asked}`];
    }));
    await pointerRows(tab, `${engine.name}: the main page in Arabic`, ROWS.slice(2, 3));
    await tab.close();
    check(`${engine.name}: no console errors`, engine.errors);
  } finally {
    await engine.close();
  }
}

// ---- The desktop reader ----
// Its own display and home: no settings or library from a run before.
const xvfb = start('Xvfb', ['-displayfd', '3', '-noreset', '-nolisten', 'tcp', '-screen', '0', '1280x1024x24'],
  { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
const display = await new Promise((resolve) => xvfb.stdio[3].once('data', (line) => resolve(`:${String(line).trim()}`)));
const home = mkdtempSync(join(tmpdir(), 'fieldline-reader-'));
// (The reader's helpers may still be writing there as they stop.)
process.on('exit', () => { try { rmSync(home, { recursive: true, force: true, maxRetries: 10 }); } catch { /* left in /tmp */ } });
const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CONFIG_HOME: `${home}/config`, XDG_DATA_HOME: `${home}/data`,
  XDG_CACHE_HOME: `${home}/cache`, QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox' };
start('kiwix-desktop', [zim], { env });
const run = (command, ...args) => execFileSync(command, args, { env, maxBuffer: 1 << 26, timeout: 60000 });
// No window manager: the reader's window is made the screen's size by hand.
// (A search fails while the reader's passing windows come and go.)
let window = '';
for (const deadline = Date.now() + 60000; !window && Date.now() < deadline; await settle(500)) {
  try { window = String(run('xdotool', 'search', '--onlyvisible', '--classname', 'kiwix-desktop')).split('\n')[0]; } catch { /* again */ }
}
check('reader: its window', window ? [] : ['none in 60 s']);
if (window) run('xdotool', 'windowmove', window, '0', '0', 'windowsize', window, '1280', '1024');
// The screen as [width, height, rgb(x, y)], from a binary PPM.
function screenshot() {
  const ppm = run('import', '-window', 'root', '-depth', '8', 'ppm:-');
  const header = ppm.toString('latin1', 0, 32).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height, start] = [Number(header[1]), Number(header[2]), header[0].length];
  const rgb = (x, y) => { const i = start + 3 * (y * width + x); return `${ppm[i]},${ppm[i + 1]},${ppm[i + 2]}`; };
  return [width, height, rgb];
}
// The canvas, found by what it shows: white squares of one size S, S
// pixels a picture pixel, where the markers are: (240, 100), which no line
// covers, and one of (240, 66) and (80, 100), where lines end.
function findCanvas([width, height, rgb]) {
  const white = (x, y) => x >= 0 && y >= 0 && x < width && y < height && rgb(x, y) === '255,255,255';
  const square = (x, y, s) => !white(x - 1, y) && !white(x, y - 1) && !white(x + s, y) && !white(x, y + s) &&
    [...Array(s * s).keys()].every((i) => white(x + (i % s), y + Math.floor(i / s)));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      for (let s = 1; s <= 4 && white(x, y); s++) {
        if (square(x, y, s) && (square(x, y - 34 * s, s) || square(x - 160 * s, y, s))) return { x: x - 240 * s, y: y - 100 * s, s };
      }
    }
  }
  return null;
}
// The picture as the screen shows it: each picture pixel S x S screen
// pixels of one colour (sharp), then as the canvas would hold it.
function screenPicture([, , rgb], { x, y, s }) {
  const lit = {};
  for (let py = 0; py < 200; py++) {
    for (let px = 0; px < 320; px++) {
      const colour = rgb(x + px * s, y + py * s);
      for (let i = 0; i < s * s; i++) {
        if (rgb(x + px * s + (i % s), y + py * s + Math.floor(i / s)) !== colour) return { [`${px},${py}`]: ['blurred'] };
      }
      if (colour !== '0,0,0') lit[`${px},${py}`] = [...colour.split(',').map(Number), 255];
    }
  }
  return lit;
}
// The page lays itself out again as the window grows: a row is read only
// from a screen where the canvas is where the pointer was moved by.
check('reader: the main page runs, its picture on the screen', await until(async () => (findCanvas(screenshot()) ? [] : ['none'])));
for (const row of ROWS) {
  let scale = '';
  const problems = await until(async () => {
    const canvas = findCanvas(screenshot());
    if (!canvas) return ['no picture on the screen'];
    const { x, y, s } = canvas;
    run('xdotool', 'mousemove', String(x + row.at[0] * s + Math.floor(s / 2)), String(y + row.at[1] * s + Math.floor(s / 2)));
    const shot = screenshot();
    scale = ` at ${s}x`;
    return JSON.stringify(findCanvas(shot)) === JSON.stringify(canvas) ? problemsWith(screenPicture(shot, canvas), row) : ['moved'];
  });
  check(`reader${scale}: ${row.name}`, problems);
}

process.exit(finish());
