// The one place that chooses a front end for the walk's results.
#pragma once

#include <memory>

#include "common/Console.h"
#include "common/Options.h"
#include "survey/SurveyReports.h"

namespace veldrun {

enum class FrontEnd {
  Text,  // the boxed reports with their pager
};

// A front end writing to the console; it keeps references to both, which must outlive it.
std::unique_ptr<SurveyReports> makeFrontEnd(FrontEnd kind, Console& console, const Options& options);

}  // namespace veldrun
