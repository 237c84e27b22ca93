'use strict';
// Text helpers shared by the city list and outline builders.
// The module reads the city list one byte per character, so every name must
// end up in ISO-8859-1; outline names must be plain upper-case ASCII.

// Letters that have no decomposition under NFD but a usual ASCII spelling.
const FOLD = {
  '\u2018': "'", '\u2019': "'", '\u02BC': "'", '\u02BB': "'", '\u02BF': "'",
  '\u02BE': "'", '\u00B4': "'", '\u0060': "'", '\u201C': '"', '\u201D': '"',
  '\u2013': '-', '\u2014': '-', '\u2010': '-', '\u2011': '-', '\u2212': '-',
  '\u0131': 'i', '\u0130': 'I', '\u0142': 'l', '\u0141': 'L',
  '\u0111': 'd', '\u0110': 'D', '\u0127': 'h', '\u0126': 'H',
  '\u0153': 'oe', '\u0152': 'OE', '\u0259': 'e', '\u018F': 'E',
  '\u014B': 'ng', '\u014A': 'NG', '\u0167': 't', '\u0166': 'T',
  '\u0138': 'q', '\u0140': 'l', '\u013F': 'L', '\u0192': 'f',
  '\u00A0': ' ', '\u2009': ' ', '\u202F': ' ',
};

// Latin-1 letters that NFD leaves alone, spelled out for the ASCII names.
const ASCII_FOLD = {
  '\u00C6': 'AE', '\u00E6': 'ae', '\u00D8': 'O', '\u00F8': 'o',
  '\u00DF': 'ss', '\u00D0': 'D', '\u00F0': 'd', '\u00DE': 'TH', '\u00FE': 'th',
};

const COMBINING = /\p{M}/gu;

// One character to Latin-1: kept if it is a printable Latin-1 character,
// else its accents are dropped, else a known spelling, else nothing.
function charToLatin1(ch) {
  const code = ch.codePointAt(0);
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return '';
  if (ch in FOLD) return FOLD[ch];
  if (code <= 0xFF) return ch;
  const base = ch.normalize('NFD').replace(COMBINING, '');
  let out = '';
  for (const b of base) {
    const c = b.codePointAt(0);
    if (b in FOLD) out += FOLD[b];
    else if (c >= 0x20 && c <= 0xFF && !(c >= 0x7F && c < 0xA0)) out += b;
  }
  return out;
}

// Latin-1 text fit for one comma-separated field: no commas, no line breaks,
// single blanks, trimmed.
function toLatin1Field(s) {
  let out = '';
  for (const ch of String(s).normalize('NFC')) out += charToLatin1(ch);
  return out.replace(/,/g, ' ').replace(/\s+/g, ' ').trim();
}

// Upper-case ASCII name: letters, digits, "_", "-", "'", "." only, blanks as "_".
function toAsciiName(s) {
  let out = '';
  for (const ch of toLatin1Field(s)) {
    if (ch in ASCII_FOLD) { out += ASCII_FOLD[ch]; continue; }
    out += ch.normalize('NFD').replace(COMBINING, '');
  }
  return out.toUpperCase()
    .replace(/\s+/g, '_')
    .replace(/[^A-Z0-9_\-'.]/g, '')
    .replace(/_+/g, '_')
    .replace(/^_|_$/g, '');
}

// Loose key for matching place names written by two different sources.
function matchKey(s) {
  return toAsciiName(s).toLowerCase()
    .replace(/^city_of_/, '')
    .replace(/\bst\.?_/g, 'saint_')
    .replace(/[^a-z0-9]/g, '');
}

// Degrees to "+D:M:S", rounded to the nearest second.
function degreesText(v) {
  // Rounding the product first keeps float noise (x.4999999) from flipping
  // a value that sits exactly on a half second.
  const total = Math.round(Math.round(Math.abs(v) * 3600 * 1e6) / 1e6);
  const d = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  const sign = v < 0 && total > 0 ? '-' : '+';
  return `${sign}${d}:${m}:${s}`;
}

// Inverse of degreesText; null when the text is not in that exact form.
function parseDegrees(t) {
  const m = /^([+-])(0|[1-9]\d*):(0|[1-5]?[0-9]):(0|[1-5]?[0-9])$/.exec(t);
  if (!m) return null;
  if (m[3].length === 2 && m[3][0] === '0') return null;
  if (m[4].length === 2 && m[4][0] === '0') return null;
  const v = Number(m[2]) + Number(m[3]) / 60 + Number(m[4]) / 3600;
  return m[1] === '-' ? -v : v;
}

module.exports = { toLatin1Field, toAsciiName, matchKey, degreesText, parseDegrees };
