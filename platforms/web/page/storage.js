// What this device remembers (language, sound, speech, colours): storage
// that a sandboxed frame, or a file in some browsers, may refuse, in which
// case nothing is remembered and nothing fails.
export function stored(name) {
  try { return localStorage.getItem(name); } catch (e) { return null; }
}
export function store(name, value) {
  try { localStorage.setItem(name, value); } catch (e) { /* storage off */ }
}
