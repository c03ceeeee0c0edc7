// When it cannot run: one message in the picture's place, in the page's
// language, said at once to screen readers (an alert); the first failure is
// the one told. Here too: whether this browser can run WebAssembly at all,
// and a watch on the program's frames, so that a fault that ends its frame
// loop without a word (a broken requestAnimationFrame) is told as well.
import { failure, listen_to, root } from './dom.js';

export function fail(kind, values = {}) {
  if (failure.textContent) return;
  failure.textContent = failure.dataset[kind].replace(/\{([a-z]+)\}/g, (whole, name) => values[name]);
  root.classList.add('failed');
  stop_watching();
}

// No WebAssembly at all (an old browser, an iPad in Lockdown Mode, a
// policy that turns off the browser's JIT), or a site's policy that lets
// none run: the smallest module, valid by construction, is refused by
// nothing else. (Safari compiles it, and refuses only the instance.)
const SMALLEST_MODULE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]);
function compiles() {
  if (typeof WebAssembly !== 'object') {
    fail('nowasm');
    return false;
  }
  try {
    new WebAssembly.Instance(new WebAssembly.Module(SMALLEST_MODULE));
    return true;
  } catch (e) {
    fail('policy');
    return false;
  }
}
export const can_compile = compiles();

// The program's frame loop awaits an animation frame each time round: each
// request is one frame. A second with none is looked into: if the browser
// then gives animation frames and the program asks for none, its loop has
// ended. A hidden tab or a frame scrolled out of sight gets no animation
// frames at all, so it is never taken for a stopped program.
const browser_frame = window.requestAnimationFrame.bind(window);
let frames = 0;
window.requestAnimationFrame = function (callback) {
  frames++;
  return browser_frame(callback);
};
const LOOK_EVERY_MS = 1000;
let watch = 0;
export function watch_frames() {
  let seen = frames, looking = false;
  watch = setInterval(() => {
    if (frames !== seen || looking) {
      seen = frames;
      return;
    }
    looking = true;
    // Two of the browser's frames: the program's request, pending for a
    // second, is answered in the first.
    browser_frame(() => browser_frame(() => {
      looking = false;
      if (frames === seen && watch) fail('stopped');
    }));
  }, LOOK_EVERY_MS);
}
export function stop_watching() {
  clearInterval(watch);
  watch = 0;
}

// A trap in a frame that reached no handler of the program's.
listen_to(['error', 'unhandledrejection'], (event) => {
  if (watch && (event.error || event.reason) instanceof WebAssembly.RuntimeError) fail('stopped');
});
