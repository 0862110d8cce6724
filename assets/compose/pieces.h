// The three shows' pieces, each composed in code into an XmModule.
#pragma once
#include "assets/xmwriter.h"

XmModule ComposeTitle();      // Engine: 97 beats of 960 ms
XmModule ComposeMainMusic();  // quindar: about 70 s in four sections
XmModule ComposeKelvRemi();   // zimbrel: about four minutes, loops from its restart position
