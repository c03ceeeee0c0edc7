// What the browser test and the Kiwix check share: the pointer table of
// tests/pointer_cases.txt, how a picture read from the canvas is held to
// one of its rows, and the tally of checks with its closing line.
import { readFileSync } from 'node:fs';

export const MARKERS = ['240,100', '240,66', '80,100'];

// Each row: its name, where the pointer is, the yellow pixels that must be
// lit, how many are lit (if said), and where the line goes (the sentence's
// place).
export function pointerRows(file) {
  return readFileSync(file, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'))
    .map((row) => row.split('|')).map(([name, pointer, yellow, count, place]) =>
      ({ name, at: pointer.split(' ').map(Number), yellow: yellow.split(' ').filter(Boolean), count, place }));
}

// LIT: "x,y" -> [red, green, blue, alpha] of every pixel that is not opaque
// black. Every one must be a white marker or yellow; the markers and the
// row's yellow pixels lit.
export function problemsWith(lit, row) {
  const problems = [];
  const colour = (p) => (lit[p] ?? [0, 0, 0, 255]).join(',');
  for (const [p, rgba] of Object.entries(lit)) {
    const c = rgba.join(',');
    if (c === '255,255,255,255' ? !MARKERS.includes(p) : c !== '255,255,0,255') problems.push(`stray ${c} at ${p}`);
  }
  const count = Object.keys(lit).length;
  if (count > 203 || (row.count && count !== Number(row.count))) problems.push(`${count} lit pixels`);
  for (const p of MARKERS) if (colour(p) !== '255,255,255,255') problems.push(`no marker at ${p}`);
  for (const p of row.yellow) if (colour(p) !== '255,255,0,255') problems.push(`not yellow: ${p}`);
  return problems;
}

// A check passes with no problems; VERBOSE=1 prints those that pass too.
const tally = { passed: 0, failed: 0 };
export function check(name, problems) {
  if (problems.length === 0) {
    tally.passed++;
    if (process.env.VERBOSE) console.log(`ok: ${name}`);
  } else {
    tally.failed++;
    console.log(`FAIL: ${name}: ${problems.slice(0, 5).join('; ')}`);
  }
}
// The closing line, and the exit status it means.
export function finish() {
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  return tally.failed === 0 ? 0 : 1;
}
