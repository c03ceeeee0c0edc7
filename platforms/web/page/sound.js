// Sound, on request. Off until a person turns it on, and remembered on this
// device as the language is. Each described start plays a short tone whose
// pitch rises with the logarithm of the field's strength there (two octaves
// up from middle C, from the weakest field in the picture to a pixel from a
// source), then a second short cue for where the line goes. No audio
// context is made before the sound is on and the page has been touched.
import { listen_to } from './dom.js';
import { store, stored } from './storage.js';

const button = document.getElementById('sound');
let sound_on = false;
let audio = null;
let playing = [];
const LOW_PITCH = 261.63, OCTAVES = 2, WEAKEST = -7, STRONGEST = 0; // log10 of the strength
const CUES = [null, { type: 'triangle', pitch: 880 }, { type: 'triangle', pitch: 587.33 }];
const NO_SOURCE_CUE = { type: 'square', pitch: 110 };

function set_sound(on) {
  sound_on = on;
  button.setAttribute('aria-pressed', String(on));
  store('fieldline-sound', on ? 'on' : 'off');
}
// Browsers start audio only from a person's gesture: the click that turns
// the sound on, or, when it was left on, the first key or touch here.
function wake_audio() {
  if (!sound_on) return;
  audio = audio || new AudioContext();
  if (audio.state === 'suspended') audio.resume();
}
export function toggle_sound() {
  set_sound(!sound_on);
  wake_audio();
}
function tone(at, cue, seconds, loudness) {
  const oscillator = audio.createOscillator(), gain = audio.createGain();
  oscillator.type = cue.type;
  oscillator.frequency.value = cue.pitch;
  // Soft edges: no click at either end.
  gain.gain.setValueAtTime(0, at);
  gain.gain.linearRampToValueAtTime(loudness, at + 0.01);
  gain.gain.linearRampToValueAtTime(0, at + seconds);
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start(at);
  oscillator.stop(at + seconds);
  playing.push(oscillator);
}
export function play(d) {
  if (!sound_on || !audio) return;
  // A new start cuts the last one short: sounds never pile up.
  playing.forEach((oscillator) => { try { oscillator.stop(); } catch (e) { /* ended */ } });
  playing = [];
  const now = audio.currentTime;
  if (d.heading >= 0) {
    const level = Math.min(1, Math.max(0, (Math.log10(d.strength) - WEAKEST) / (STRONGEST - WEAKEST)));
    tone(now, { type: 'sine', pitch: LOW_PITCH * Math.pow(2, OCTAVES * level) }, 0.12, 0.15);
  }
  tone(now + 0.15, d.source >= 0 ? CUES[d.source] : NO_SOURCE_CUE, 0.12, 0.08);
}

button.hidden = typeof AudioContext === 'undefined';
set_sound(stored('fieldline-sound') === 'on');
button.addEventListener('click', toggle_sound);
listen_to(['keydown', 'touchstart', 'mousedown'], wake_audio, true);
