'use strict';
// Builds build/outlines.json, the country outlines that make_outlines turns
// into res/VARTEL_init.out. Points are in the 200 x 100 frame of the module:
// x = longitude / 180 * 100, y = latitude / 90 * 50.
// Usage: node build-outlines.js [output path]
const fs = require('fs');
const path = require('path');
const { feature } = require('topojson-client');
const { loadCountries } = require('./lib/countries');

// 1:50m keeps coastlines recognisable and the binary file near 2.5 MB;
// 1:10m would be several times larger.
const topology = require('world-atlas/countries-50m.json');
const out = process.argv[2] || path.join(__dirname, 'build', 'outlines.json');

const byNumeric = new Map(loadCountries().filter((c) => c.ccn3).map((c) => [c.ccn3, c]));

// Quantised coordinates can overshoot the date line or a pole by a hair.
function clamp(v, limit) {
  if (Math.abs(v) > limit + 1e-6) throw new Error(`coordinate ${v} beyond ${limit}`);
  return Math.max(-limit, Math.min(limit, v));
}

// One ring to one closed segment: no repeated closing point, no repeated points.
function ringToSegment(ring) {
  const pts = [];
  for (const [lon, lat] of ring) {
    const x = clamp(lon, 180) / 180 * 100;
    const y = clamp(lat, 90) / 90 * 50;
    const last = pts[pts.length - 1];
    if (!last || last[0] !== x || last[1] !== y) pts.push([x, y]);
  }
  while (pts.length > 1 && pts[0][0] === pts[pts.length - 1][0] && pts[0][1] === pts[pts.length - 1][1]) pts.pop();
  return pts.length >= 3 ? pts : null;
}

function polygonsOf(geometry) {
  if (!geometry) return [];
  if (geometry.type === 'Polygon') return [geometry.coordinates];
  if (geometry.type === 'MultiPolygon') return geometry.coordinates;
  throw new Error(`unexpected geometry ${geometry.type}`);
}

const records = new Map();
const skipped = [];
const merged = [];
for (const f of feature(topology, topology.objects.countries).features) {
  const country = f.id !== undefined ? byNumeric.get(String(f.id)) : undefined;
  if (!country) { skipped.push(`${f.properties.name} (id ${f.id === undefined ? 'none' : f.id})`); continue; }
  // Natural Earth keeps some territories apart under their country's number
  // (Ashmore and Cartier Is. under Australia): they join that country's record.
  if (records.has(country.cca3)) merged.push(`${f.properties.name} -> ${country.cca3}`);
  else records.set(country.cca3, { cca2: country.cca2, cca3: country.cca3, country: country.asciiName, segments: [] });
  const rec = records.get(country.cca3);
  for (const polygon of polygonsOf(f.geometry)) {
    for (const ring of polygon) {
      const seg = ringToSegment(ring);
      if (seg) rec.segments.push(seg);
    }
  }
}

const list = [...records.values()]
  .filter((r) => r.segments.length > 0)
  .sort((a, b) => (a.cca3 < b.cca3 ? -1 : a.cca3 > b.cca3 ? 1 : 0))
  .map((r) => ({ name: `${r.cca2}|${r.cca3}|${r.country}|`, cca2: r.cca2, cca3: r.cca3, segments: r.segments }));

fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, JSON.stringify({ ident: 12344, records: list }));

const points = list.reduce((n, r) => n + r.segments.reduce((m, s) => m + s.length, 0), 0);
for (const s of skipped) console.log(`  left out: ${s}`);
for (const m of merged) console.log(`  merged: ${m}`);
console.log(`outlines: ${list.length} countries, ${points} points -> ${out}`);
