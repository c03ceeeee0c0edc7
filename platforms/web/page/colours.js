// Projector colours: in a lit classroom a projector shows black as the grey
// of its screen, and a thin yellow line on it fades. With them on, the
// picture is shown white for black, dark orange for yellow and black for
// white (an SVG colour matrix in the page, exact for these three colours),
// and the page around it turns light; the program's own canvas keeps its
// pixels. Remembered on this device, and asked for by ?colors=projector,
// which the address then keeps. language.js has set the class before the
// page was first drawn.
import { root } from './dom.js';
import { store } from './storage.js';
import { colours_in_address } from './address.js';

const button = document.getElementById('colours');
// What each of the program's colours is shown as, in projector colours.
export const PROJECTOR = { '0,0,0': [255, 255, 255], '255,255,0': [192, 80, 0], '255,255,255': [0, 0, 0] };

export function projector_on() {
  return root.classList.contains('projector');
}
function set_colours(projector) {
  root.classList.toggle('projector', projector);
  button.setAttribute('aria-pressed', String(projector));
}
export function toggle_colours() {
  const projector = !projector_on();
  set_colours(projector);
  store('fieldline-colors', projector ? 'projector' : 'default');
  colours_in_address(projector);
}
set_colours(projector_on());
button.addEventListener('click', toggle_colours);
