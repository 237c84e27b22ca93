// Fixed identifiers of the plug-ins, dialogs, gadgets and entries.
#pragma once
#include "host/types.h"
#include "vartel_sweepobject/vartel_sweep_object.h"

namespace vartel {

using host::Int32;

// Plug-ins.
constexpr Int32 ID_VARTELV3 = 1037989;

// Dialogs.
constexpr Int32 DLG_MAIN = 1037989;
// DLG_MAIN above holds the same number as ID_VARTELV3; the two search dialogs take numbers no
// other constant here uses.
constexpr Int32 DLG_OSM_SEARCH = 103457989;
constexpr Int32 DLG_OSM_FILE_INPUT = 103467989;

// Main dialog: groups and labels (several values are shared on purpose).
constexpr Int32 IDC_OUTER_GROUP = 110001;
// These group numbers recur in the file: 1000 is also IDC_OSM_GROUP_MAIN and 1003 is also
// IDC_OSM_LABEL_CITY.
constexpr Int32 IDC_GROUP_FROMTO = 1000;
constexpr Int32 IDC_GROUP_SEPARATOR = 1001;
constexpr Int32 IDC_GROUP_BUTTON = 1002;
constexpr Int32 IDC_LABEL = 1003;
constexpr Int32 IDC_LABEL_TO_CONTINENT = 1013;
constexpr Int32 IDC_LABEL_TO_COUNTRIES = 1014;
constexpr Int32 IDC_LABEL_TO_CITIES = 1015;
// 1016 is also IDC_OSM_GROUP_OKCANCEL.
constexpr Int32 IDC_GROUP_TO_LATLON = 1016;
constexpr Int32 IDC_LABEL_TO_LATITUDE = 1017;
constexpr Int32 IDC_LABEL_TO_LONGITUDE = 1018;
constexpr Int32 IDC_GROUP_SETTINGS = 1040;
// 1041 and 1043 recur below as IDC_ABOUT_LINE1 and IDC_ABOUT_LINE3, and 1041 again as
// IDC_OSM_ABOUT_LINE1.
constexpr Int32 IDC_GROUP_PROJECTION = 1041;
constexpr Int32 IDC_GROUP_SETTINGS_VALUES = 1043;
constexpr Int32 IDC_GROUP_SWEEP = 1045;
// Holds the same value as IDC_LABEL_TO_LATITUDE.
constexpr Int32 IDC_GROUP_FILE_INPUT = 1017;
constexpr Int32 IDC_LABEL_INPUT_FILE = 1051;
// 14050 is also IDC_MENU_HELP; 14051 to 14053 continue this run with the search label, text and
// button.
constexpr Int32 IDC_GROUP_COUNTRY_SPLINES = 14050;
constexpr Int32 IDC_LABEL_SPLINE_SEARCH = 14051;
// 1008 is also IDC_CITY_OBJECT_LINK.
constexpr Int32 IDC_GROUP_ABOUT = 1008;
constexpr Int32 IDC_ABOUT_LINE1 = 1041;
constexpr Int32 IDC_ABOUT_LINE2 = 1042;
constexpr Int32 IDC_ABOUT_LINE3 = 1043;
constexpr Int32 IDC_ABOUT_LINE4 = 1044;

// Main dialog: the From side.
constexpr Int32 IDC_FROM_CONTINENT = 11001;
constexpr Int32 IDC_FROM_COUNTRY = 11002;
constexpr Int32 IDC_FROM_CITY = 11003;
constexpr Int32 IDC_FROM_LAT_DEG = 11004;
constexpr Int32 IDC_FROM_LAT_MIN = 11005;
constexpr Int32 IDC_FROM_LAT_SEC = 11006;
constexpr Int32 IDC_FROM_LON_DEG = 11007;
constexpr Int32 IDC_FROM_LON_MIN = 11008;
constexpr Int32 IDC_FROM_LON_SEC = 11009;
constexpr Int32 IDC_FROM_LAT_HEMI = 11010;
constexpr Int32 IDC_FROM_LON_HEMI = 11011;

// Main dialog: the To side.
constexpr Int32 IDC_TO_CONTINENT = 12001;
constexpr Int32 IDC_TO_COUNTRY = 12002;
constexpr Int32 IDC_TO_CITY = 12003;
constexpr Int32 IDC_TO_LAT_DEG = 12004;
constexpr Int32 IDC_TO_LAT_MIN = 12005;
constexpr Int32 IDC_TO_LAT_SEC = 12006;
constexpr Int32 IDC_TO_LON_DEG = 12007;
constexpr Int32 IDC_TO_LON_MIN = 12008;
constexpr Int32 IDC_TO_LON_SEC = 12009;
constexpr Int32 IDC_TO_LAT_HEMI = 12010;
constexpr Int32 IDC_TO_LON_HEMI = 12011;

// Main dialog: buttons, settings and the other pages.
constexpr Int32 IDC_DRAW_LINE = 100014;
// Choosers here are followed by their entries further down: IDC_PROJECTION 14015 by 14016 and
// 14017, and IDC_CITY_OBJECT_KIND 14031 by 14032 and 14033.
constexpr Int32 IDC_PROJECTION = 14015;
constexpr Int32 IDC_GLOBE_RADIUS = 14011;
constexpr Int32 IDC_MID_POINT_HEIGHT = 14012;
constexpr Int32 IDC_CITY_SPHERE_RADIUS = 14013;
constexpr Int32 IDC_HORIZONTAL_WIDTH = 14018;
constexpr Int32 IDC_VERTICAL_HEIGHT = 14019;
constexpr Int32 IDC_SPLINE_EXTRUDE = 14020;
constexpr Int32 IDC_CITY_OBJECT_LINK = 1008;
constexpr Int32 IDC_CITY_OBJECT_KIND = 14031;
// IDC_SWEEP_MODE 20101 is followed by its entries 20102 to 20104, and IDC_SWEEP_RADIUS comes
// directly after them at 20105.
constexpr Int32 IDC_SWEEP_MODE = 20101;
constexpr Int32 IDC_SWEEP_RADIUS = 20105;
constexpr Int32 IDC_INPUT_FILE = 40011;
constexpr Int32 IDC_INPUT_LOG = 40012;
constexpr Int32 IDC_SPLINE_SEARCH_TEXT = 14052;
constexpr Int32 IDC_SPLINE_SEARCH = 14053;
constexpr Int32 IDC_MENU_HELP = 14050;

// Main dialog: entries of the combo boxes and radio groups.
constexpr Int32 IDC_CONTINENT_CUSTOM = 20000;
constexpr Int32 IDC_CONTINENT_AFRICA = 20001;
constexpr Int32 IDC_CONTINENT_ASIA = 20002;
constexpr Int32 IDC_CONTINENT_CENTRAL_AMERICA = 20003;
constexpr Int32 IDC_CONTINENT_EUROPE = 20004;
constexpr Int32 IDC_CONTINENT_NORTH_AMERICA = 20005;
constexpr Int32 IDC_CONTINENT_OCEANIA = 20006;
constexpr Int32 IDC_CONTINENT_SOUTH_AMERICA = 20007;
constexpr Int32 IDC_CONTINENT_SEPARATOR = 20008;
constexpr Int32 IDC_CONTINENT_OSM_SEARCH = 20009;
// The hemisphere entries overlap the From gadgets: 11009, 11010 and 11011 are also
// IDC_FROM_LON_SEC, IDC_FROM_LAT_HEMI and IDC_FROM_LON_HEMI.
constexpr Int32 IDC_HEMI_N = 11009;
constexpr Int32 IDC_HEMI_S = 11010;
constexpr Int32 IDC_HEMI_E = 11011;
constexpr Int32 IDC_HEMI_W = 11012;
constexpr Int32 IDC_PROJECTION_GLOBE = 14016;
constexpr Int32 IDC_PROJECTION_FLAT = 14017;
constexpr Int32 IDC_CITY_OBJECT_SPHERE = 14032;
constexpr Int32 IDC_CITY_OBJECT_NULL = 14033;
constexpr Int32 IDC_SWEEP_NONE = 20102;
constexpr Int32 IDC_SWEEP_STANDARD = 20103;
constexpr Int32 IDC_SWEEP_VARTEL = 20104;
constexpr Int32 IDC_BLANK_ENTRY = 99999;
// The country and city starts lie 1000 apart.
constexpr Int32 IDC_COUNTRY_FIRST = 4000;
constexpr Int32 IDC_CITY_FIRST = 5000;

// The two search dialogs.
constexpr Int32 IDC_OSM_OUTER_GROUP = 10001;
constexpr Int32 IDC_OSM_GROUP_MAIN = 1000;
constexpr Int32 IDC_OSM_GROUP_INPUT = 1011;
constexpr Int32 IDC_OSM_LABEL_COUNTRY = 1004;
// The search dialogs' gadgets use numbers in the 211000s and 212000s, while their groups and
// labels reuse main dialog numbers in the 1000s.
constexpr Int32 IDC_OSM_COUNTRY = 211003;
constexpr Int32 IDC_OSM_LABEL_CITY = 1003;
constexpr Int32 IDC_OSM_CITY = 211001;
constexpr Int32 IDC_OSM_GROUP_BUTTON = 1013;
constexpr Int32 IDC_OSM_SEARCH = 211004;
constexpr Int32 IDC_OSM_GROUP_RESULTS = 1021;
constexpr Int32 IDC_OSM_LABEL_RESULTS = 1018;
constexpr Int32 IDC_OSM_RESULTS = 212004;
// One above IDC_OSM_RESULTS.
constexpr Int32 IDC_OSM_RESULT_FIRST = 212005;
constexpr Int32 IDC_OSM_GROUP_OKCANCEL = 1016;
constexpr Int32 IDC_OSM_OK = 211005;
constexpr Int32 IDC_OSM_CANCEL = 211006;
constexpr Int32 IDC_OSM_GROUP_ABOUT = 1031;
// Same values as IDC_ABOUT_LINE1 and IDC_ABOUT_LINE2.
constexpr Int32 IDC_OSM_ABOUT_LINE1 = 1041;
constexpr Int32 IDC_OSM_ABOUT_LINE2 = 1042;

// The qualifier value that makes a command verbose.
constexpr Int32 VERBOSE_QUALIFIER = 3;

}  // namespace vartel
