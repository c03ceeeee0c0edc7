// The description: once the start has settled, one sentence in the live
// region, where the line from it goes as the program's tracer walks it
// (describe_line in describe.cpp), then the sound, the speech and the
// address follow. A start that moves again before it settles is not
// described, and a start described already is not said again unless asked.
// When the picture takes the focus, the sentence first says where the
// three sources are.
import { canvas, said } from './dom.js';
import { line_start } from './pointing.js';
import { program } from './program.js';
import { play } from './sound.js';
import { speak } from './speech.js';
import { follow_in_address } from './address.js';

// A pointer or a finger resting this long has settled.
export const RESTING_MS = 500;
// After a key, a shorter pause: a held key's repeats still give one sentence.
export const KEY_PAUSE_MS = 300;

let settle_timer = 0;
let last_said = '';
let said_again = false;
export function settle_after(ms) {
  clearTimeout(settle_timer);
  settle_timer = setTimeout(describe_start, ms);
}
const HEADINGS = ['right', 'upright', 'up', 'upleft', 'left', 'downleft', 'down', 'downright'];
// "(x, y)" in picture pixels, with a true minus sign; on a right-to-left
// page each pair is isolated, left to right, so that it is not read "(y ,x)".
const rtl = document.documentElement.dir === 'rtl';
function number(v) { return String(Math.trunc(v)).replace('-', '\u2212'); }
function fill(text, values) {
  if (rtl) text = text.replace(/\(\{[a-z]+\}, \{[a-z]+\}\)/g, '\u2066$&\u2069');
  return text.replace(/\{([a-z]+)\}/g, (whole, name) => values[name]);
}
export function sentence(d, x, y) {
  const texts = said.dataset;
  const text = d.heading < 0 ? texts.onsource : d.source >= 0 ? texts.reaches
    : d.end_x >= 0 && d.end_x < canvas.width && d.end_y >= 0 && d.end_y < canvas.height ? texts.stops : texts.outside;
  const values = { x, y, sx: d.source_x, sy: d.source_y, ex: d.end_x, ey: d.end_y };
  for (const name in values) values[name] = number(values[name]);
  values.heading = texts[HEADINGS[d.heading]];
  return fill(text, values);
}
// Where the sources are: the positive one first, then the upper and the
// left negative ones, in the program's own order.
function sources_sentence() {
  const [p, a, b] = [0, 1, 2].map((i) => program.source(i));
  return fill(said.dataset.sources, { px: number(p.x), py: number(p.y), ax: number(a.x), ay: number(a.y),
    bx: number(b.x), by: number(b.y) });
}
// The sentence said last, for Speak to say when it is turned on.
export function last_sentence() { return last_said; }

export function describe_start(again, with_sources) {
  // Keys pressed while the page still loads are described once it can.
  if (!program) {
    clearTimeout(settle_timer);
    settle_timer = setTimeout(() => describe_start(again, with_sources), KEY_PAUSE_MS);
    return;
  }
  const d = program.describe(line_start.x, line_start.y);
  const line = sentence(d, line_start.x, line_start.y);
  const text = with_sources ? sources_sentence() + ' ' + line : line;
  if (text === last_said && !again) return;
  last_said = text;
  // The same words again are a change only with something told apart: a
  // no-break space, every other time.
  said_again = text === said.textContent.trim() ? !said_again : false;
  said.textContent = said_again ? text + '\u00a0' : text;
  play(d);
  speak(text);
  follow_in_address(line_start, line);
}

// Once per focus, the sources and the line from the current start: the
// address's, or the last one pointed at. A moment after the focus itself,
// which a screen reader announces first: Chromium's readers lose a live
// region's change made in the same moment.
canvas.addEventListener('focus', () => {
  clearTimeout(settle_timer);
  settle_timer = setTimeout(() => describe_start(true, true), KEY_PAUSE_MS);
});
