#pragma once

#include "gui/PanelSetup.h"

namespace ics307 {

// The window is set up as its panel is.
using Form1Setup = PanelSetup;

}  // namespace ics307
