'use strict';
// Checks res/VARTEL_cities.txt the way the module will read it: one byte per
// character, LF-only lines, five fields, readable degree texts, and each
// continent and each country in one run.
// Usage: node check-cities.js [path]
const fs = require('fs');
const path = require('path');
const assert = require('assert');
const { CONTINENTS } = require('./lib/countries');
const { parseDegrees, degreesText } = require('./lib/text');

// The degree writer itself: nearest second, carries, sign of zero.
for (const [v, t] of [[48.8566, '+48:51:24'], [-2.3522, '-2:21:8'], [-74.006, '-74:0:22'],
  [0, '+0:0:0'], [-0.0001, '+0:0:0'], [-0.0002, '-0:0:1'], [59.99999, '+60:0:0'],
  [10.016666, '+10:1:0'], [-180, '-180:0:0']]) {
  assert.strictEqual(degreesText(v), t, `degreesText(${v})`);
  assert(Math.abs(parseDegrees(t) - v) <= 0.5 / 3600 + 1e-12, `parseDegrees(${t})`);
}

const file = process.argv[2] || path.join(__dirname, '..', 'res', 'VARTEL_cities.txt');
const bytes = fs.readFileSync(file);

assert(bytes.length > 0, 'file is empty');
assert(!bytes.includes(13), 'file holds a CR');
assert.strictEqual(bytes[bytes.length - 1], 10, 'file does not end with LF');
const text = bytes.toString('latin1');
assert(!text.includes('\n\n') && text[0] !== '\n', 'file holds an empty line');
for (let i = 0; i < bytes.length; i++) {
  const b = bytes[i];
  assert(b === 10 || (b >= 0x20 && b < 0x7F) || b >= 0xA0, `control byte ${b} at offset ${i}`);
}

const lines = text.slice(0, -1).split('\n');
const seenContinents = [];
const seenCountries = new Set();
let current = null;
let paris = null;
lines.forEach((l, i) => {
  const where = `line ${i + 1}: ${JSON.stringify(l)}`;
  const f = l.split(',');
  assert.strictEqual(f.length, 5, `${where}: not five fields`);
  const [continent, country, city, lonText, latText] = f;
  assert(CONTINENTS.includes(continent), `${where}: unknown continent`);
  for (const v of [country, city]) {
    assert(v.length > 0 && v === v.trim() && !/\s\s/.test(v), `${where}: bad name field`);
  }
  const lon = parseDegrees(lonText);
  const lat = parseDegrees(latText);
  assert(lon !== null && Math.abs(lon) <= 180, `${where}: bad longitude`);
  assert(lat !== null && Math.abs(lat) <= 90, `${where}: bad latitude`);

  if (seenContinents[seenContinents.length - 1] !== continent) {
    assert(!seenContinents.includes(continent), `${where}: continent ${continent} split`);
    seenContinents.push(continent);
  }
  const key = `${continent}|${country}`;
  if (current !== key) {
    assert(!seenCountries.has(key), `${where}: country ${country} split`);
    seenCountries.add(key);
    current = key;
  }
  if (country === 'France' && city === 'Paris') paris = { lon, lat };
});

const order = seenContinents.map((c) => CONTINENTS.indexOf(c));
assert.deepStrictEqual(order, [...order].sort((a, b) => a - b), 'continents out of order');
assert(paris, 'no Paris, France');
const arcMinute = 1 / 60;
assert(Math.abs(paris.lat - (48 + 51 / 60)) <= arcMinute, 'Paris latitude off');
assert(Math.abs(paris.lon - (2 + 21 / 60)) <= arcMinute, 'Paris longitude off');
assert(lines.length > 1000, 'too few cities');

console.log(`cities ok: ${lines.length} lines, ${seenCountries.size} countries, `
  + `${seenContinents.length} continents, ${bytes.length} bytes`);
