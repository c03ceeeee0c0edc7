// Keys, with the canvas focused: the arrows move the line's start (Shift:
// ten pixels); 1, 2 and 3 put it beside a source, ten pixels to its right;
// Enter says the description again; S turns the sound on or off, V the
// speech, P the projector colours; C saves the picture. Digits and letters
// are read by where the key is, not what it types, so that they work with
// every layout (AZERTY's digits need Shift; Cyrillic's S types ы).
// None of them is a screen reader's own once the canvas, an application,
// has taken it into focus mode, nor a browser's. SDL is shown Escape alone,
// the one key the program reads: it would otherwise keep every key from
// the browser, Tab and reload included.
import { canvas, listen_to } from './dom.js';
import { line_start, point_at } from './pointing.js';
import { describe_start, settle_after, KEY_PAUSE_MS } from './description.js';
import { program } from './program.js';
import { toggle_sound } from './sound.js';
import { toggle_speech } from './speech.js';
import { toggle_colours } from './colours.js';
import { save_picture } from './saving.js';

const STEPS = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
const BESIDE_SOURCE = 10;
const LETTERS = { KeyS: toggle_sound, KeyV: toggle_speech, KeyP: toggle_colours, KeyC: save_picture };

// In full screen the browser takes Escape to leave it, so the program is
// not shown that Escape, nor its repeats once out (a teacher leaving full
// screen should not end the picture); a fresh Escape held on the page
// still ends it.
let escape_down = false;
function withhold_escape(event) {
  if (event.type === 'keyup') {
    const was_down = escape_down;
    escape_down = false;
    return !was_down;
  }
  if (document.fullscreenElement) return true;
  if (event.type === 'keydown' && !event.repeat) escape_down = true;
  return !escape_down;
}

function on_key(event) {
  if (event.key === 'Escape' && !withhold_escape(event)) return;
  event.stopPropagation();
  if (event.type !== 'keydown' || event.target !== canvas || event.ctrlKey || event.altKey || event.metaKey) return;
  const step = STEPS[event.key];
  if (step) {
    const n = event.shiftKey ? 10 : 1;
    point_at(Math.min(canvas.width - 1, Math.max(0, line_start.x + step[0] * n)),
      Math.min(canvas.height - 1, Math.max(0, line_start.y + step[1] * n)));
    settle_after(KEY_PAUSE_MS);
  } else if (/^(Digit|Numpad)[123]$/.test(event.code) && program) {
    const source = program.source(Number(event.code.slice(-1)) - 1);
    point_at(source.x + BESIDE_SOURCE, source.y);
    settle_after(KEY_PAUSE_MS);
  } else if (event.key === 'Enter') {
    describe_start(true);
  } else if (LETTERS[event.code]) {
    LETTERS[event.code]();
  } else return;
  event.preventDefault();
}
listen_to(['keydown', 'keyup', 'keypress'], on_key, true);
