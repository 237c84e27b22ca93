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

const wrap = (d) => (d > 180 ? d - 360 : d <= -180 ? d + 360 : d);
const samePoint = (a, b) => a[0] === b[0] && a[1] === b[1];

// Keeps the part of a ring with lo <= longitude <= hi (Sutherland-Hodgman,
// one edge at a time).
function clipRing(pts, lo, hi) {
  const clipEdge = (input, inside, cut) => {
    const outPts = [];
    for (let i = 0; i < input.length; i++) {
      const a = input[(i + input.length - 1) % input.length];
      const b = input[i];
      if (inside(b)) {
        if (!inside(a)) outPts.push(cut(a, b));
        outPts.push(b);
      } else if (inside(a)) {
        outPts.push(cut(a, b));
      }
    }
    return outPts;
  };
  const cutAt = (x) => (a, b) => [x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0])];
  let r = clipEdge(pts, (p) => p[0] >= lo, cutAt(lo));
  r = clipEdge(r, (p) => p[0] <= hi, cutAt(hi));
  return r;
}

function area(pts) {
  let a = 0;
  for (let i = 0; i < pts.length; i++) {
    const p = pts[i];
    const q = pts[(i + 1) % pts.length];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a / 2;
}

// The TopoJSON rings are spherical: a few cross the date line (Wrangel Island,
// Fiji) or run around a pole (Antarctica). In the flat frame those would draw
// lines across the whole map, so rings are unwrapped, closed through the pole
// where they circle it, and cut at +-180 degrees. Returns [lon, lat] rings.
function flattenRing(ring) {
  const pts = ring.map(([lon, lat]) => [clamp(lon, 180), clamp(lat, 90)]);
  if (pts.length > 1 && samePoint(pts[0], pts[pts.length - 1])) pts.pop();
  if (pts.length < 3) return [];
  const u = [pts[0].slice()];
  for (let i = 1; i < pts.length; i++) {
    u.push([u[i - 1][0] + wrap(pts[i][0] - pts[i - 1][0]), pts[i][1]]);
  }
  const turn = u[u.length - 1][0] + wrap(pts[0][0] - pts[pts.length - 1][0]) - u[0][0];
  if (Math.abs(turn) > 180) {
    const pole = pts.reduce((s, p) => s + p[1], 0) < 0 ? -90 : 90;
    // A ring hugging the pole only marks the spherical cap; flat, it is empty.
    if (pts.every((p) => Math.abs(p[1] - pole) < 0.01)) return [];
    u.push([u[0][0] + turn, u[0][1]], [u[0][0] + turn, pole], [u[0][0], pole]);
  }
  const lons = u.map((p) => p[0]);
  const min = Math.min(...lons);
  const max = Math.max(...lons);
  if (min >= -180 && max <= 180) return [u];
  const parts = [];
  for (let k = Math.floor((min + 180) / 360); k <= Math.ceil((max - 180) / 360); k++) {
    const part = clipRing(u, -180 + 360 * k, 180 + 360 * k).map(([lon, lat]) => [lon - 360 * k, lat]);
    if (part.length >= 3 && Math.abs(area(part)) > 1e-9) parts.push(part);
  }
  return parts;
}

// One flat ring to one closed segment in frame units: no repeated closing
// point, no repeated points.
function toSegment(ring) {
  const pts = [];
  for (const [lon, lat] of ring) {
    const p = [clamp(lon, 180) / 180 * 100, clamp(lat, 90) / 90 * 50];
    if (!pts.length || !samePoint(pts[pts.length - 1], p)) pts.push(p);
  }
  while (pts.length > 1 && samePoint(pts[0], pts[pts.length - 1])) pts.pop();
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
      for (const flat of flattenRing(ring)) {
        const seg = toSegment(flat);
        if (seg) rec.segments.push(seg);
      }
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
