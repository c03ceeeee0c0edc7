// Speech, on request: the same sentence aloud, with the device's own voice
// for the page's language, for a class or a reader with no screen reader
// (whose reader already says it). Off until a person turns it on,
// remembered on this device. Only a voice of the page's language will do,
// its whole tag first, then its base language: never Persian read by an
// English voice. Where there is none, the button stays disabled and says
// why. A new sentence cuts off the last, so that nothing queues up behind
// held keys.
import { root } from './dom.js';
import { store, stored } from './storage.js';
import { last_sentence } from './description.js';

const button = document.getElementById('speak');
const no_voice = document.getElementById('novoice');
const speech = window.speechSynthesis;
const page_language = root.lang.toLowerCase();
let speech_on = stored('fieldline-speak') === 'on';
let voice = null;

function choose_voice() {
  const voices = speech ? speech.getVoices() : [];
  const tag = (v) => String(v.lang).replace(/_/g, '-').toLowerCase();
  voice = voices.filter((v) => tag(v) === page_language)[0] ||
    voices.filter((v) => tag(v).split('-')[0] === page_language.split('-')[0])[0] || null;
  button.disabled = !voice;
  no_voice.hidden = Boolean(voice);
  if (voice) button.removeAttribute('aria-describedby');
  else button.setAttribute('aria-describedby', 'novoice');
  button.setAttribute('aria-pressed', String(speech_on && Boolean(voice)));
}
function set_speech(on) {
  speech_on = on;
  store('fieldline-speak', on ? 'on' : 'off');
  choose_voice();
  // Turned on by a person's click or key: the browser lets it speak from
  // then on, and it says at once what the line does.
  if (on) speak(last_sentence());
  else if (speech) speech.cancel();
}
export function toggle_speech() {
  if (!button.disabled) set_speech(!speech_on);
}
export function speak(text) {
  // Browsers speak only once a person has used the page.
  if (!speech_on || !voice || !text || navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  speech.cancel();
  const utterance = new SpeechSynthesisUtterance(text);
  utterance.lang = root.lang;
  utterance.voice = voice;
  speech.speak(utterance);
}

choose_voice();
// Voices may arrive after the page (Chromium lists none at first).
if (speech) speech.addEventListener('voiceschanged', choose_voice);
button.addEventListener('click', () => set_speech(!speech_on));
