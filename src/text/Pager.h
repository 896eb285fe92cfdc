// The pause between screens.
#pragma once

#include "common/Console.h"

namespace veldrun {

// Prompts, waits for a key and erases the prompt's echo; the letter Q ends the run with
// status 0. An extended key (0 and a second byte) and the end of input continue.
void pauseScreen(Console& console);

}  // namespace veldrun
