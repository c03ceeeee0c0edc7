// The program's own tracer, as the page asks it about a line: describe.cpp's
// two functions, each answering in a row of doubles on the heap. program
// is null until the runtime is up (loading.js), then these two calls.
export let program = null;

export function take_program(Module) {
  const row = (address, length) => Array.from(Module.HEAPF64.subarray(address / 8, address / 8 + length));
  const source = (i) => {
    const r = row(Module._source_position(i), 2);
    return { x: r[0], y: r[1] };
  };
  program = {
    // source (-1 for none), steps, end, heading (-1 for none), the field's strength at the start.
    describe(x, y) {
      const r = row(Module._describe_line(x, y), 6);
      const reached = r[0] >= 0 ? source(r[0]) : { x: NaN, y: NaN };
      return { source: r[0], steps: r[1], end_x: r[2], end_y: r[3], heading: r[4], strength: r[5],
        source_x: reached.x, source_y: reached.y };
    },
    source,
  };
}
