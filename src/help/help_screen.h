#pragma once

#include "help/help_text.h"
#include "tui/ui.h"

namespace stackard {

// The help window over whatever is on screen; the F1 action. Puts the
// screen, the cursor and the colour back exactly as they were.
void HelpScreen(Ui& ui, const HelpText& help);

}  // namespace stackard
