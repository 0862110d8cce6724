// democap --sheet: a contact sheet, frames evenly spread over the show, each labelled with
// its time, laid out in rows in one PNG.
#pragma once
#include "democap.h"

// Checks the output, runs the show and writes the sheet. Returns democap's exit status.
int RecordSheet(const RecordingOptions& options);
