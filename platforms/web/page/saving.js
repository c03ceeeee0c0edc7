// Keeping the picture: Save picture makes a PNG of what the picture shows,
// 960 x 600 with each pixel a sharp 3 x 3 block, named after the start
// (fieldline-200-120.png), with the start's sentence as its Description.
// The printed worksheet shows the picture in projector colours whatever
// the screen shows, beside the sentence and the address.
import { canvas, said, sandboxed } from './dom.js';
import { line_start } from './pointing.js';
import { program } from './program.js';
import { sentence } from './description.js';
import { PROJECTOR, projector_on } from './colours.js';

const SCALE = 3;
const button = document.getElementById('save');
const worksheet = document.getElementById('worksheet');

// The picture, SCALE times larger, into TARGET; in projector colours if asked.
function enlarge(target, projector) {
  const [width, height] = [canvas.width, canvas.height];
  const from = canvas.getContext('2d').getImageData(0, 0, width, height).data;
  const drawn = target.getContext('2d');
  const to = drawn.createImageData(width * SCALE, height * SCALE);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = (y * width + x) * 4;
      const colour = [from[at], from[at + 1], from[at + 2]];
      const [red, green, blue] = projector && PROJECTOR[colour.join()] || colour;
      for (let dy = 0; dy < SCALE; dy++) {
        for (let dx = 0; dx < SCALE; dx++) {
          const to_at = ((y * SCALE + dy) * width * SCALE + x * SCALE + dx) * 4;
          to.data[to_at] = red;
          to.data[to_at + 1] = green;
          to.data[to_at + 2] = blue;
          to.data[to_at + 3] = 255;
        }
      }
    }
  }
  drawn.putImageData(to, 0, 0);
}

// PNG's CRC-32, over a chunk's type and data.
const CRC_TABLE = Array.from({ length: 256 }, (unused, n) => {
  for (let k = 0; k < 8; k++) n = n & 1 ? 0xedb88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
// The Description text chunk: tEXt holds Latin-1 alone, so a sentence in
// any other script (or with a true minus sign) goes in iTXt, as UTF-8
// with its language.
function text_chunk(text, language) {
  const latin = /^[\x20-\x7e\xa0-\xff]*$/.test(text);
  const body = latin ? [...'Description\0'].map((c) => c.charCodeAt(0)).concat([...text].map((c) => c.charCodeAt(0)))
    : [...new TextEncoder().encode('Description\0\0\0' + language + '\0\0' + text)];
  const chunk = new Uint8Array(12 + body.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, body.length);
  chunk.set([...(latin ? 'tEXt' : 'iTXt')].map((c) => c.charCodeAt(0)), 4);
  chunk.set(body, 8);
  view.setUint32(8 + body.length, crc32(chunk.subarray(4, 8 + body.length)));
  return chunk;
}
// The PNG signature and IHDR chunk are its first 33 bytes: the text goes after them.
const HEADER_BYTES = 33;

export function save_picture() {
  if (!program || button.hidden) return;
  const start = { ...line_start };
  const image = document.createElement('canvas');
  [image.width, image.height] = [canvas.width * SCALE, canvas.height * SCALE];
  enlarge(image, projector_on());
  const text = sentence(program.describe(start.x, start.y), start.x, start.y);
  image.toBlob((blob) => blob.arrayBuffer().then((png) => {
    const bytes = new Uint8Array(png);
    const saved = new Blob([bytes.subarray(0, HEADER_BYTES), text_chunk(text, document.documentElement.lang),
      bytes.subarray(HEADER_BYTES)], { type: 'image/png' });
    const link = document.createElement('a');
    link.download = `fieldline-${start.x}-${start.y}.png`;
    link.href = URL.createObjectURL(saved);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }), 'image/png');
}
// A frame sandboxed without allow-downloads saves nothing: not offered there.
button.hidden = sandboxed;
button.addEventListener('click', save_picture);

// The worksheet's picture follows the sentence, once the program has drawn
// the line it describes, and is drawn afresh before printing: a square for
// each lit pixel, on white.
const SVG = 'http://www.w3.org/2000/svg';
function draw_worksheet() {
  if (!program) return;
  const from = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const squares = [];
  for (let at = 0; at < from.length; at += 4) {
    const colour = [from[at], from[at + 1], from[at + 2]].join();
    if (colour === '0,0,0') continue;
    const square = document.createElementNS(SVG, 'rect');
    const shown = PROJECTOR[colour] || colour.split(',');
    const place = { x: (at / 4) % canvas.width, y: Math.floor(at / 4 / canvas.width), width: 1, height: 1, fill: `rgb(${shown})` };
    for (const name in place) square.setAttribute(name, place[name]);
    squares.push(square);
  }
  worksheet.replaceChildren(...squares);
}
new MutationObserver(() => setTimeout(draw_worksheet, 200)).observe(said, { childList: true, characterData: true, subtree: true });
window.addEventListener('beforeprint', draw_worksheet);
