// The pager prompt and its keys.
#include "text/Pager.h"

#include <string>

#include "common/RunEnd.h"

namespace veldrun {

namespace {

// Holds the output until a key is read, then returns or ends the run by an exception.
constexpr int extendedKeyPrefix = 0;

std::string eraseSequence() {
  std::string erase;
  for (int i = 0; i < 80; ++i) erase += "\b \b";
  return erase;
}

}  // namespace

void pauseScreen(Console& console) {
  static const std::string erase = eraseSequence();
  console.write("[Q to abort, any other key to continue]\n");
  const int key = console.readKey();
  console.write(erase);
  if (key == 'q' || key == 'Q') throw RunEnd{0, {}};
  // The second byte must be consumed here: left unread, it would answer the next pause.
  if (key == extendedKeyPrefix) console.readKey();
}

}  // namespace veldrun
