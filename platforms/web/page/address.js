// The address: ?start=X,Y, in picture pixels, opens the page with the line
// from there drawn and described; as the start settles, the address follows
// it, so that a copied or shared link shows the same line. Anything else in
// ?start= is set aside with a warning, and the page opens as usual.
// ?colors=projector asks for the projector colours, and stays as the start
// moves. The printed worksheet writes the address out.
const START_LIMITS = { x: [-1000, 1320], y: [-1000, 1200] };
const written_out = document.getElementById('address');

function start_in_address() {
  const asked = new URLSearchParams(location.search).get('start');
  if (asked === null) return null;
  const match = /^(-?\d{1,5}),(-?\d{1,5})$/.exec(asked);
  const start = match && { x: Number(match[1]), y: Number(match[2]) };
  if (!start || start.x < START_LIMITS.x[0] || start.x > START_LIMITS.x[1] ||
      start.y < START_LIMITS.y[0] || start.y > START_LIMITS.y[1]) {
    console.warn('fieldline: ?start=' + asked + ' set aside: it takes two whole numbers X,Y in picture pixels, X from ' +
      START_LIMITS.x.join(' to ') + ', Y from ' + START_LIMITS.y.join(' to '));
    return null;
  }
  return start;
}
export const asked_start = start_in_address();

// The address with NAME set to VALUE (last), or taken out (null); the rest
// kept as it is.
function with_part(name, value) {
  const kept = location.search.slice(1).split('&').filter((part) => part && part.split('=')[0] !== name);
  if (value !== null) kept.push(name + '=' + value);
  return (kept.length ? '?' + kept.join('&') : location.pathname) + location.hash;
}
function replace(address) {
  // No new history entries: Back leaves the page, as before.
  try {
    history.replaceState(history.state, '', address);
  } catch (e) { /* a sandboxed frame may not */ }
  written_out.textContent = location.href;
}
export function follow_in_address(start) {
  replace(with_part('start', start.x + ',' + start.y));
}
export function colours_in_address(projector) {
  replace(with_part('colors', projector ? 'projector' : null));
}
written_out.textContent = location.href;
