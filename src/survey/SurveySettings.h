// What a walk of the directory does with each entry: list it, or classify it into the
// file's marks and have each level's THINGS lump counted.
#pragma once

namespace veldrun {

struct SurveySettings {
  bool listEntries = false;   // hand every entry out as it is, and classify none
  bool markContents = false;  // the file's marks: demos, sounds, music, graphics
  bool countThings = false;   // read and count each level's THINGS lump
};

}  // namespace veldrun
