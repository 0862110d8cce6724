// Placeholder pieces until the real ones land.
#include "pieces.h"

static XmModule Stub() {
  XmPattern p = XmMakePattern(64, 1);
  XmAt(p, 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  return XmSimpleModule(p, {XmSingleSampleInstrument(XmSquareWave())});
}
XmModule ComposeTitle() { return Stub(); }
XmModule ComposeMainMusic() { return Stub(); }
XmModule ComposeKelvRemi() { return Stub(); }
