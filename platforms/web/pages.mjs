// Builds the browser build's pages from the sources, as web.cmake asks:
// the site (one page a language, from index.html and the texts of po/; the
// page's script bundled from its modules by esbuild, and every script and
// the stylesheet minified), and the files that need no web server: one a
// language, fieldline_LL.html, and fieldline_all.html with every language,
// each holding the program, its runtime, the script, the style, the icon
// and the texts, and asking for no other file.
// Usage: node pages.mjs TEXTS_XML PROGRAM_DIR SITE_DIR OFFLINE_DIR VERSION LANGUAGE...
//   TEXTS_XML: texts.xml with every language's translations merged in by msgfmt
//   PROGRAM_DIR: where emscripten wrote fieldline.js and fieldline.wasm
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [textsFile, programDir, site, offline, version, ...languages] = process.argv.slice(2);
const LINUX_ICONS = join(here, '..', 'linux', 'icons');

// ---- The texts: id -> { en: text, de: text, ... } ---------------------
// msgfmt writes each translation on the line after its English. A text goes
// into elements and attributes alike: its quotes are escaped.
const texts = {};
let id = null;
for (const line of readFileSync(textsFile, 'utf8').split('\n')) {
  const text = /<text [^>]*>(.*)<\/text>/.exec(line)?.[1].replaceAll('"', '&quot;');
  if (text === undefined) continue;
  const own = /xml:lang="([A-Za-z_]+)"/.exec(line);
  if (own) texts[id][own[1]] = text;
  else texts[id = /<text id="([a-z]+)"/.exec(line)[1]] = { en: text };
}
const tag = (language) => language.replace('_', '-');
const everyLanguage = ['en', ...languages];
// Each text in LANGUAGE; one a translator has not done yet stays English.
function textsOf(language) {
  const own = Object.fromEntries(Object.entries(texts).map(([key, text]) => [key, text[language] ?? text.en]));
  own.footer = own.footer.replace('{version}', version);
  return own;
}

// ---- Scripts and style, through esbuild ----------------------------------
// The browsers the page names as its floor in its own message.
const TARGET = '--target=chrome97,firefox102,safari16';
const esbuild = (...args) => execFileSync('esbuild', ['--log-level=warning', ...args], { encoding: 'utf8' });
const built = {
  'language.js': esbuild(join(here, 'page', 'language.js'), '--bundle', '--format=iife', '--minify', TARGET),
  'page.js': esbuild(join(here, 'page', 'main.js'), '--bundle', '--format=iife', '--minify', TARGET),
  'page.css': esbuild(join(here, 'page.css'), '--minify', TARGET),
  // emscripten's runtime, as it wrote it, with its local names shortened.
  'fieldline.js': esbuild(join(programDir, 'fieldline.js'), '--minify', TARGET),
};
const wasm = readFileSync(join(programDir, 'fieldline.wasm'));
// The program as a script, for a copy of the site opened as a file, and
// inside each single file.
const programScript = `window.fieldline_wasm="${wasm.toString('base64')}";\n`;

// ---- The pages -------------------------------------------------------
const template = readFileSync(join(here, 'index.html'), 'utf8');
// Fills @NAME@ from VALUES, and @TEXT_id@ from TEXTS (unless null, when
// they are left for the file of every language to fill in).
function render(html, values, own) {
  return html.replace(/@([A-Za-z_]+)@/g, (whole, name) => {
    if (name.startsWith('TEXT_')) return own ? own[name.slice(5)] : whole;
    if (!(name in values)) throw new Error(`index.html: nothing for ${whole}`);
    return values[name];
  });
}
// The chooser: each language named in itself, linked by HREF(tag).
function chooser(current, href) {
  return everyLanguage.map((language) => `<a href="${href(tag(language))}" hreflang="${tag(language)}" ` +
    `lang="${tag(language)}"${language === current ? ' aria-current="page"' : ''}>${textsOf(language).name}</a>`).join('\n');
}
const tags = languages.map(tag).join(' ');
mkdirSync(site, { recursive: true });
for (const language of everyLanguage) {
  const root = language === 'en' ? '' : '../';
  const page = render(template, { LANG: tag(language), DIR: textsOf(language).direction, TAGS: tags, ROOT: root,
    CHOOSER: chooser(language, (other) => (other === 'en' ? `${root}?lang=en` : `${root}${other}/`)) }, textsOf(language));
  const folder = language === 'en' ? site : join(site, tag(language));
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'index.html'), page);
}
for (const [name, text] of Object.entries(built)) writeFileSync(join(site, name), text);
copyFileSync(join(programDir, 'fieldline.wasm'), join(site, 'fieldline.wasm'));
writeFileSync(join(site, 'fieldline.wasm.js'), programScript);
copyFileSync(join(here, 'manifest.webmanifest'), join(site, 'manifest.webmanifest'));
mkdirSync(join(site, 'icons'), { recursive: true });
for (const [size, folder] of [[48, LINUX_ICONS], [256, LINUX_ICONS], [192, join(here, 'icons')], [512, join(here, 'icons')]]) {
  copyFileSync(join(folder, `${size}.png`), join(site, 'icons', `${size}.png`));
}

// ---- The single files -------------------------------------------------
// What the site's page names by address, each put inside instead. A script
// or style may not hold the text that would end its element early.
const inline = (element, text) => {
  const safe = element === 'script' ? text.replace(/<\/(script)/gi, '<\\/$1') : text;
  if (/<\/style/i.test(safe)) throw new Error('a style holding </style');
  return `<${element}>${safe}</${element}>`;
};
const icon = `data:image/png;base64,${readFileSync(join(LINUX_ICONS, '48.png')).toString('base64')}`;
const INLINED = [
  ['<script src="@ROOT@language.js"></script>', inline('script', built['language.js'])],
  ['<link rel="stylesheet" href="@ROOT@page.css">', inline('style', built['page.css'])],
  ['<link rel="manifest" href="@ROOT@manifest.webmanifest">\n', ''],
  ['<link rel="icon" href="@ROOT@icons/48.png" sizes="48x48">', `<link rel="icon" href="${icon}" sizes="48x48">`],
  ['<link rel="apple-touch-icon" href="@ROOT@icons/192.png">\n', ''],
  ['<script src="@ROOT@page.js"></script>', inline('script', programScript) + '\n' + inline('script', built['page.js'])],
  ['<script src="@ROOT@fieldline.js"></script>', inline('script', built['fieldline.js'])],
];
let single = template;
for (const [from, to] of INLINED) {
  if (!single.includes(from)) throw new Error(`index.html no longer holds ${from}`);
  single = single.replace(from, () => to);
}
const fileName = (other) => `fieldline_${other}.html`;
mkdirSync(offline, { recursive: true });
// One a language: no choosing (the file opened is the language wanted),
// and the chooser leads to the other files, where they lie in one folder.
for (const language of everyLanguage) {
  writeFileSync(join(offline, fileName(tag(language))), render(single, { LANG: tag(language),
    DIR: textsOf(language).direction, TAGS: '', ROOT: '', CHOOSER: chooser(language, fileName) }, textsOf(language)));
}
// Every language in one: the page's body is a template, its texts those of
// the language chosen (language.js, then every_language.js), and its
// chooser switches language within the file. Without JavaScript it can
// only say so in English.
const every = JSON.stringify(Object.fromEntries(everyLanguage.map((language) => [tag(language), textsOf(language)])))
  .replaceAll('<', '\\u003c');
const [head, body] = single.split('<body>\n');
const [page, scripts] = body.split('</footer>\n');
const english = textsOf('en');
writeFileSync(join(offline, fileName('all')), render(
  head.replace('<meta charset="utf-8">\n', () => `<meta charset="utf-8">\n<script type="application/json" id="fieldline-texts">${every}</script>\n`),
  { LANG: 'en', DIR: 'ltr', TAGS: tags }, english) +
  `<body>\n<noscript><p class="failure">${english.noscript}</p></noscript>\n<template id="fieldline-page">\n` +
  render(page + '</footer>\n', { CHOOSER: chooser(null, (other) => `?lang=${other}`) }, null) + '</template>\n' +
  render(scripts, {}, english));
