// Languages: the chooser's links, and what search engines learn of them. A
// language chosen here is remembered on this device, for the site's root,
// and the line shown and the colours go along to the other language.
// Opened as a file, a folder is no page (the browser lists its files):
// the links name each folder's index.html.
import { from_file, single_file } from './dom.js';
import { store } from './storage.js';
import { root_address } from './loading.js';

const chooser = document.querySelectorAll('nav a[hreflang]');
const CARRIED = ['start', 'colors'];

function alternate(hreflang, href) {
  const link = document.createElement('link');
  link.rel = 'alternate';
  link.hreflang = hreflang;
  link.href = href;
  document.head.appendChild(link);
}
for (const link of chooser) {
  if (from_file && !single_file) link.href = link.href.replace(/\/(\?|$)/, '/index.html$1');
  // Search engines learn the other languages' pages from absolute links.
  if (!from_file && !single_file) alternate(link.hreflang, link.href);
  link.addEventListener('click', function () {
    store('fieldline-language', this.hreflang);
    const asked = new URLSearchParams(location.search);
    for (const name of CARRIED) {
      if (asked.has(name)) this.href += (this.href.indexOf('?') < 0 ? '?' : '&') + name + '=' + asked.get(name);
    }
  });
}
if (!from_file && !single_file) alternate('x-default', root_address);
