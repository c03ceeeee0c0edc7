// The picture's size, and full screen for a projector. Each picture pixel
// covers the same whole number of device pixels, so that none comes out
// wider than another on a screen scaled by 125 or 150 %. On the page the
// scale follows the stylesheet's layout (1x, 2x, 3x in CSS pixels, rounded
// down to device pixels); in full screen and embedded it is the largest
// that fits, centred on a whole device pixel. Set as custom properties on
// the root: emscripten's SDL clears the canvas's own style, and a site's
// policy may refuse style elements.
import { canvas, embedded, listen, root, stage } from './dom.js';

function fit() {
  const ratio = window.devicePixelRatio || 1;
  const filling = embedded || document.fullscreenElement === stage;
  let n;
  if (filling) {
    n = Math.floor(Math.min(stage.clientWidth * ratio / canvas.width, stage.clientHeight * ratio / canvas.height));
  } else {
    const css = matchMedia('(min-width: 992px) and (min-height: 600px)').matches ? 3
      : matchMedia('(min-width: 672px) and (min-height: 400px)').matches ? 2 : 1;
    n = Math.floor(css * ratio + 1e-6);
  }
  n = Math.max(1, n);
  root.style.setProperty('--picture-width', canvas.width * n / ratio + 'px');
  root.style.setProperty('--picture-height', canvas.height * n / ratio + 'px');
  root.style.setProperty('--picture-left', Math.floor((stage.clientWidth * ratio - canvas.width * n) / 2) / ratio + 'px');
  root.style.setProperty('--picture-top', Math.floor((stage.clientHeight * ratio - canvas.height * n) / 2) / ratio + 'px');
  canvas.dataset.scale = n;
}
fit();
listen('resize', fit);

// Full screen: the picture alone, as large as the screen holds.
const full = document.getElementById('full');
if (document.fullscreenEnabled && !embedded) {
  full.hidden = document.getElementById('projector').hidden = false;
  full.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().then(() => canvas.focus(), () => { /* refused: the page stays */ });
  });
  document.addEventListener('fullscreenchange', () => {
    full.textContent = document.fullscreenElement ? full.dataset.leave : full.dataset.enter;
    fit();
  });
}
