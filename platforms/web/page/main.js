// The page's script, run before fieldline.js, which runs the program on the
// canvas. One module a concern, each saying what it is for; they run in
// this order. esbuild bundles them into the one page.js the site serves and
// the single files inline. Every text the page says is in the page, in its
// language, in data attributes.
import './every_language.js';
import './dom.js';
import './failures.js';
import './loading.js';
import './sizing.js';
import './pointing.js';
import './keys.js';
import './description.js';
import './sound.js';
import './speech.js';
import './address.js';
import './colours.js';
import './saving.js';
import './languages.js';
import './offline.js';
