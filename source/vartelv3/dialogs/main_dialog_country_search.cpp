// The Country Splines "Search" button: builds the outline of the country typed beside it.
#include "host/feedback.h"
#include "vartelv3/dialogs/main_dialog.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/country_outlines.h"

namespace vartel {

void MainDialog::OnCountrySearch() {
  host::Float globeRadius = 0.0;
  bool flat = false;
  host::Float extrude = 0.0;
  host::Float width = 0.0;
  host::Float height = 0.0;
  String searchText;
  GetFloat(IDC_GLOBE_RADIUS, &globeRadius);
  GetBool(IDC_PROJECTION_FLAT, &flat);
  GetFloat(IDC_SPLINE_EXTRUDE, &extrude);
  GetFloat(IDC_HORIZONTAL_WIDTH, &width);
  GetFloat(IDC_VERTICAL_HEIGHT, &height);
  GetString(IDC_SPLINE_SEARCH_TEXT, &searchText);

  // The outline file stores its codes and names in upper case.
  const String converted = searchText.ToUpper();
  if (!LoadCountrySpline(converted, globeRadius, flat, extrude, width, height)) {
    host::MessageBox(searchText + " Not Found!");
  }
}

}  // namespace vartel
