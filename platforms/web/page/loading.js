// Loading and starting the program. The page fetches fieldline.wasm itself,
// rather than leave it to fieldline.js, so that a failure is told by what
// it is: no connection, a sandboxed frame the site does not share its files
// with, an HTTP error, or something else served in its place. A single
// file carries the program inside it, and a copy of the site opened as a
// file, where browsers fetch no other file, has it from a script beside it.
// Then main() is started, and its end watched.
import { canvas, ended, from_file, sandboxed, single_file } from './dom.js';
import { can_compile, fail, stop_watching, watch_frames } from './failures.js';
import { take_program } from './program.js';
import { point_at } from './pointing.js';
import { describe_start } from './description.js';
import { asked_start } from './address.js';

const PROGRAM_FILE = 'fieldline.wasm';
// The program as a script of base64 text, for a copy of the site opened as
// a file: browsers load scripts from files, but fetch no other file.
const PROGRAM_SCRIPT = 'fieldline.wasm.js';

// SDL reads the canvas back every frame; a context made for that, before
// SDL makes its own, keeps Chromium from warning about it.
canvas.getContext('2d', { willReadFrequently: true });

// emscripten's SDL adds an unload listener that serves only its own main
// loop, which this program does not use; the listener is deprecated and
// keeps the page out of the back/forward cache.
const add_listener = window.addEventListener;
window.addEventListener = function (type) {
  if (type !== 'unload') add_listener.apply(this, arguments);
};

function from_base64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
function instantiate(bytes, imports, receive) {
  WebAssembly.instantiate(bytes, imports).then((made) => receive(made.instance, made.module), () => fail('stopped'));
}
// This script's folder is the site's root, whichever language's page it serves.
function site_root() {
  return new URL('./', document.currentScript ? document.currentScript.src : location.href).href;
}
export const root_address = single_file ? location.href : site_root();

function load_program(imports, receive) {
  if (!can_compile) return {};
  if (single_file) {
    instantiate(from_base64(window.fieldline_wasm), imports, receive);
    return {};
  }
  if (from_file) {
    const script = document.createElement('script');
    script.src = root_address + PROGRAM_SCRIPT;
    script.onload = () => instantiate(from_base64(window.fieldline_wasm), imports, receive);
    script.onerror = () => fail('file', { file: PROGRAM_SCRIPT });
    document.body.appendChild(script);
    return {};
  }
  fetch(root_address + PROGRAM_FILE, { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) return fail('missing', { file: PROGRAM_FILE, status: response.status });
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
    const made = type === 'application/wasm' && WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(response, imports)
      : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    return made.then((made) => receive(made.instance, made.module), () => {
      fail(type === 'application/wasm' ? 'stopped' : 'wrongtype', { file: PROGRAM_FILE, type: type || '?' });
    });
  }, () => {
    // A sandboxed frame's origin is opaque: its fetch of the site's own
    // file is cross-origin, refused unless the site allows it.
    fail(sandboxed && navigator.onLine !== false ? 'sandboxed' : 'offline');
  }).catch(() => fail('stopped'));
  return {};
}

function program_ended(status) {
  stop_watching();
  if (status === 0) ended.textContent = ended.dataset.text;
  // A start-up failure has printed its own line; any other end is not one
  // the program chose.
  else if (!ended.textContent) fail('stopped');
}
function program_threw(error) {
  if (error && error.name === 'ExitStatus') program_ended(error.status);
  else fail('stopped');
}
window.Module = {
  canvas,
  // The program's one line of standard output is a start-up failure.
  print(text) { if (text !== 'SDL_Quit called (and ignored)') ended.textContent = text; },
  instantiateWasm: load_program,
  // Out of memory, or the runtime's own assertion.
  onAbort() { fail('stopped'); },
  // main() is started here rather than by fieldline.js, so that the page
  // learns when it returns: its frame loop awaits each animation frame, so
  // main() finishes long after the call, when Escape is held, or throws
  // when a frame fails. A start-up failure exits at once, by throwing.
  onRuntimeInitialized() {
    const Module = window.Module;
    take_program(Module);
    watch_frames();
    try {
      Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(program_ended, program_threw);
    } catch (error) {
      program_threw(error);
    }
    // The start the address names, once the program reads the pointer.
    if (asked_start) {
      point_at(asked_start.x, asked_start.y);
      describe_start();
    }
  },
};
