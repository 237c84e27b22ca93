'use strict';
// Checks build/outlines.json before make_outlines writes it out: names in the
// "FR|FRA|FRANCE|" form, unique codes, closed rings without repeated closing
// point, every point inside the 200 x 100 frame, no edge wrapping round it.
// Usage: node check-outlines.js [path]
const fs = require('fs');
const path = require('path');
const assert = require('assert');

const file = process.argv[2] || path.join(__dirname, 'build', 'outlines.json');
const { ident, records } = JSON.parse(fs.readFileSync(file, 'utf8'));

assert.strictEqual(ident, 12344, 'wrong ident');
assert(records.length >= 170, `only ${records.length} countries`);
const two = new Set();
const three = new Set();
let points = 0;
let segments = 0;
for (const r of records) {
  const n = r.name;
  assert(/^[A-Z]{2}\|[A-Z]{3}\|[A-Z0-9_\-'.]+\|$/.test(n), `bad name ${n}`);
  assert.strictEqual(n.slice(0, 2), r.cca2);
  assert.strictEqual(n.slice(3, 6), r.cca3);
  assert(!two.has(r.cca2) && !three.has(r.cca3), `code repeated in ${n}`);
  two.add(r.cca2);
  three.add(r.cca3);
  assert(r.segments.length > 0, `${n} has no segment`);
  for (const s of r.segments) {
    assert(s.length >= 3, `${n}: segment of ${s.length} points`);
    const [a, b] = [s[0], s[s.length - 1]];
    assert(a[0] !== b[0] || a[1] !== b[1], `${n}: closing point repeated`);
    s.forEach(([x, y], i) => {
      assert(Number.isFinite(x) && Number.isFinite(y), `${n}: bad number`);
      assert(Math.abs(x) <= 100 && Math.abs(y) <= 50, `${n}: point ${x},${y} outside frame`);
      // An edge across half the map is a ring that wraps round the date line;
      // only the closing edge along a pole may run that far.
      const [px, py] = s[(i + s.length - 1) % s.length];
      const onPole = Math.abs(y) === 50 && py === y;
      assert(onPole || Math.abs(x - px) <= 100, `${n}: edge across the date line`);
    });
    points += s.length;
    segments++;
  }
}
const names = records.map((r) => r.cca3);
assert.deepStrictEqual(names, [...names].sort(), 'records not sorted by three-letter code');
const fra = records.find((r) => r.cca3 === 'FRA');
assert(fra && fra.name === 'FR|FRA|FRANCE|', 'France record missing or misnamed');

console.log(`outlines ok: ${records.length} countries, ${segments} segments, ${points} points`);
