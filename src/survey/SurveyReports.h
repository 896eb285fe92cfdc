// What the directory walk hands to a front end: the one seam between the analysis of a
// WAD and what is written of it. The file is the one being walked, its names and the walk's
// findings so far included; a finished file holds all of them.
#pragma once

#include "survey/SurveyResults.h"
#include "wad/WadFile.h"

namespace veldrun {

class SurveyReports {
 public:
  SurveyReports() = default;
  virtual ~SurveyReports() = default;
  SurveyReports(const SurveyReports&) = delete;
  SurveyReports& operator=(const SurveyReports&) = delete;

 protected:
  // Only a whole implementation moves, never a slice of one.
  SurveyReports(SurveyReports&&) = default;
  SurveyReports& operator=(SurveyReports&&) = default;

 public:
  // A directory entry, in listing mode.
  virtual void listedEntry(const WadFile& wad, const ListedEntry& entry) = 0;
  // A level whose THINGS lump has been counted.
  virtual void countedLevel(const WadFile& wad, const CountedLevel& level) = 0;
  // A file whose walk has ended, when its summary is asked for.
  virtual void finishedFile(const WadFile& wad) = 0;
};

}  // namespace veldrun
