// veldrun ends its run at a level it cannot report: a THINGS lump with no level marker
// pending, a thing of a type it does not know, a THINGS lump cut short by the end of the
// file, in that order. Every other result goes on to the front end as it is.
#pragma once

#include "survey/SurveyReports.h"

namespace veldrun {

class EndOnBadLevel final : public SurveyReports {
 public:
  explicit EndOnBadLevel(SurveyReports& frontEnd) : frontEnd_(frontEnd) {}

  void listedEntry(const WadFile& wad, const ListedEntry& entry) override { frontEnd_.listedEntry(wad, entry); }
  void countedLevel(const WadFile& wad, const CountedLevel& level) override;
  void finishedFile(const WadFile& wad) override { frontEnd_.finishedFile(wad); }

 private:
  SurveyReports& frontEnd_;
};

}  // namespace veldrun
