// The page's elements, and how the other modules listen to the window.
// Every module finds what it uses here, by name. listen() is the window's
// own addEventListener, kept before loading.js filters the one that
// emscripten's SDL calls.
export const root = document.documentElement;
export const canvas = document.getElementById('canvas');
export const failure = document.getElementById('failure');
export const ended = document.getElementById('ended');
export const said = document.getElementById('said');
export const stage = document.getElementById('stage');
export const embedded = root.classList.contains('embed');

const add_listener = window.addEventListener;
export function listen(type, handler, options) {
  add_listener.call(window, type, handler, options);
}
export function listen_to(types, handler, options) {
  types.forEach((type) => listen(type, handler, options));
}

// How the page was opened: from a web site; as a file, from a copy of the
// site's folder; or as one of the single files, which carry the program
// inside them (fieldline_wasm, set before this script).
export const single_file = typeof window.fieldline_wasm === 'string';
export const from_file = location.protocol === 'file:';
// A frame sandboxed without allow-same-origin has an opaque origin, but so
// has a file in Chromium: told apart by the address.
export const sandboxed = self.origin === 'null' && !from_file;
