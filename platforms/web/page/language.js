// The page's first script, run in its head before anything is shown. It
// reports any refusal by the site's Content-Security-Policy as a console
// error, and keeps it in refused_by_policy for whoever looks (the browser
// test); marks the page as one whose scripts run (the stylesheet shows the
// picture only then, and otherwise the message that says why not),
// embedded (?embed) or in projector colours (asked for by the address or
// chosen on this device before), so that it is never first drawn otherwise.
// Then it chooses the visitor's language, on the English page at the site's
// root and in the file of every language alone: the one asked for by
// ?lang=, else the one chosen on this device before, else the first of the
// browser's languages the site has (through a table of other names for the
// same language, then its whole tag, then its base language). The site's
// root goes to that language's page, keeping the rest of the address (?embed,
// a ?start= to open at); the file of every language shows it in place. A
// language's own page, as a teacher shares it, is never left. The site's
// languages are in the meta element before it.
import { stored } from './storage.js';

const root = document.documentElement;
root.classList.add('js');
window.refused_by_policy = [];
document.addEventListener('securitypolicyviolation', (event) => {
  window.refused_by_policy.push(event.violatedDirective + ' ' + event.blockedURI);
  console.error('Content-Security-Policy refused ' + (event.blockedURI || 'inline code') + ' (' + event.violatedDirective + ')');
});
const search = new URLSearchParams(location.search);
if (search.has('embed')) root.classList.add('embed');
if (search.get('colors') === 'projector' || search.get('colors') === null && stored('fieldline-colors') === 'projector') {
  root.classList.add('projector');
}

// Tags that name a language of the site by another name, or in a script
// its page is not written in, by their first subtags (lower case): the
// longest that matches wins. Chinese goes by its script: Taiwan, Hong Kong
// and Macao write traditional characters, the mainland and Singapore
// simplified ones, and a bare "zh" means the latter. Serbian in Latin
// letters gets English rather than a Cyrillic page its reader may not read.
const ALIASES = {
  tl: 'fil', no: 'nb',
  'sr-latn': 'en',
  zh: 'zh-CN', 'zh-hans': 'zh-CN', 'zh-hant': 'zh-TW', 'zh-tw': 'zh-TW', 'zh-hk': 'zh-TW', 'zh-mo': 'zh-TW',
};
const texts_of_every_language = document.getElementById('fieldline-texts');
const tags = document.querySelector('meta[name="fieldline-languages"]').content.split(' ').filter(Boolean);
function known(tag) {
  if (String(tag).toLowerCase() === 'en') return 'en';
  return tags.find((own) => own.toLowerCase() === String(tag).toLowerCase()) || null;
}
function alias(tag) {
  const parts = tag.toLowerCase().split('-');
  for (let n = parts.length; n > 0; n--) {
    const other = ALIASES[parts.slice(0, n).join('-')];
    if (other) return other;
  }
  return null;
}
function choose() {
  const asked = search.get('lang');
  if (asked && known(asked)) return known(asked);
  const chosen = stored('fieldline-language');
  if (chosen && known(chosen)) return known(chosen);
  for (const wanted of navigator.languages || [navigator.language || 'en']) {
    const base = wanted.split('-')[0].toLowerCase();
    const pick = known(alias(wanted) || '') || known(wanted) ||
      tags.find((tag) => tag.split('-')[0].toLowerCase() === base) || (base === 'en' ? 'en' : null);
    if (pick) return pick;
  }
  return null;
}

if (texts_of_every_language) {
  const pick = choose() || 'en';
  root.lang = pick;
  root.dir = JSON.parse(texts_of_every_language.textContent)[pick].direction;
} else if (root.lang === 'en' && tags.length) {
  const pick = choose();
  if (pick && pick !== 'en') {
    // Nothing of this page is shown while the other loads.
    root.style.display = 'none';
    const kept = location.search.slice(1).split('&').filter((part) => part && !/^lang(=|$)/.test(part));
    // Opened as a file, a folder is no page: its index.html is.
    location.replace(pick + '/' + (location.protocol === 'file:' ? 'index.html' : '') + (kept.length ? '?' + kept.join('&') : ''));
  }
}
