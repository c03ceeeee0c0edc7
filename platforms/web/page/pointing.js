// Pointing: the mouse and fingers, and the start a key or the address sets,
// all end as the mouse motion that SDL maps back to picture pixel (x, y).
// line_start is the start of the line drawn, in picture pixels.
import { canvas, listen_to } from './dom.js';
import { settle_after, RESTING_MS } from './description.js';

export let line_start = { x: 0, y: 0 };

// A whole CSS pixel inside the picture pixel, as near its middle as there
// is one, as some browsers pass on only whole positions; otherwise its
// middle. At a scale that is not a whole number of CSS pixels, SDL's own
// reading of a position at a pixel's edge may round either way. SDL
// truncates towards zero: left of or above the picture (a start the
// address names), pixel p is the one from p - 1 to p.
function inside(p, size, edge) {
  const middle = edge + (p < 0 ? p - 0.5 : p + 0.5) * size, whole = Math.round(middle);
  return Math.abs(whole - middle) < size / 2 - 0.05 ? whole : middle;
}
export function point_at(x, y) {
  const rect = canvas.getBoundingClientRect();
  const size = rect.width / canvas.width;
  line_start = { x, y };
  canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: inside(x, size, rect.left),
    clientY: inside(y, size, rect.top), view: window, bubbles: true }));
}
// The picture pixel under a place in the viewport, to 1/64 of a pixel.
function point_at_client(client_x, client_y) {
  const rect = canvas.getBoundingClientRect();
  const under = (client, edge) => Math.floor(Math.round((client - edge) / rect.width * canvas.width * 64) / 64);
  point_at(under(client_x, rect.left), under(client_y, rect.top));
}

listen_to(['mousemove', 'mousedown', 'mouseup'], (event) => {
  if (!event.isTrusted || event.target !== canvas) return;
  event.stopPropagation();
  point_at_client(event.clientX, event.clientY);
  settle_after(RESTING_MS);
}, true);

// Fingers: SDL would take a finger's place in the window for its place in
// the page, wrong once the page is scrolled, so it never sees them. The
// first finger on the canvas draws until it lifts; the page neither
// scrolls nor zooms under it.
let finger = null;
function on_touch(event) {
  if (event.target !== canvas) return;
  event.preventDefault();
  event.stopPropagation();
  for (let i = 0; i < event.changedTouches.length; i++) {
    const touch = event.changedTouches[i];
    if (event.type === 'touchstart' && finger === null) finger = touch.identifier;
    if (touch.identifier !== finger) continue;
    if (event.type === 'touchend' || event.type === 'touchcancel') finger = null;
    else {
      // A finger's place is fractional: the line starts at the picture
      // pixel under it, as under the pointer.
      point_at_client(touch.clientX, touch.clientY);
      settle_after(RESTING_MS);
    }
  }
}
listen_to(['touchstart', 'touchmove', 'touchend', 'touchcancel'], on_touch, { capture: true, passive: false });
