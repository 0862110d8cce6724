// placeholder
#include "pieces.h"
XmModule ComposeMainMusic() { return ComposeTitle(); }
XmModule ComposeKelvRemi() { return ComposeTitle(); }
