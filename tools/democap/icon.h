// democap --icon: one frame's middle at the icon's aspect, shrunk to the icon's size, as a PNG
// for a menu or a page (scripts/icons).
#pragma once
#include "democap.h"

// Checks the output, runs the show to the first frame at --from and writes the icon. Returns
// democap's exit status.
int RecordIcon(const RecordingOptions& options);
