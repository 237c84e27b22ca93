'use strict';
// Country table from world-countries, with the continent each country is
// listed under in the city list.
const countries = require('world-countries');
const { toLatin1Field, toAsciiName } = require('./text');

const CONTINENTS = [
  'Africa', 'Asia', 'Central America', 'Europe',
  'North America', 'Oceania', 'South America',
];

// The Caribbean islands go with Central America; the Antarctic territories
// (Antarctica, French Southern Lands, South Georgia, Heard, Bouvet) have no
// continent of their own in the list and are put under Oceania.
function continentOf(c) {
  switch (c.region) {
    case 'Africa': return 'Africa';
    case 'Asia': return 'Asia';
    case 'Europe': return 'Europe';
    case 'Oceania': return 'Oceania';
    case 'Antarctic': return 'Oceania';
    case 'Americas':
      switch (c.subregion) {
        case 'South America': return 'South America';
        case 'Central America': return 'Central America';
        case 'Caribbean': return 'Central America';
        case 'North America':
        case 'Northern America': return 'North America';
      }
  }
  throw new Error(`no continent for ${c.cca2} (${c.region}/${c.subregion})`);
}

function loadCountries() {
  return countries.map((c) => ({
    cca2: c.cca2,
    cca3: c.cca3,
    ccn3: c.ccn3,
    capital: (c.capital && c.capital[0]) || null,
    name: toLatin1Field(c.name.common),
    asciiName: toAsciiName(c.name.common),
    continent: continentOf(c),
  }));
}

module.exports = { CONTINENTS, loadCountries };
