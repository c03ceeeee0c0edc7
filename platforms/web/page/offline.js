// Offline and updates, on a web site: the service worker copies the whole
// site, not while the page itself loads. A new build's worker takes over at
// once (sw.js); a page it takes over before the program has started may
// hold files of both builds, so it loads again, whole from the new one.
// Once running, the page asks for nothing more. A sandboxed frame may have
// no worker: it runs online only. A file, single or not, needs none.
import { from_file, listen, single_file } from './dom.js';
import { program } from './program.js';
import { root_address } from './loading.js';

if (!from_file && !single_file) {
  try {
    const had_worker = Boolean(navigator.serviceWorker.controller);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (had_worker && !program) location.reload();
    });
    listen('load', () => {
      navigator.serviceWorker.register(root_address + 'sw.js').catch(() => { /* not here */ });
    });
  } catch (e) { /* no service worker here */ }
}
