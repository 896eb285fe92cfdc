// The table of front ends.
#include "app/FrontEnds.h"

#include "text/TextReports.h"

namespace veldrun {

std::unique_ptr<SurveyReports> makeFrontEnd(FrontEnd kind, Console& console, const Options& options) {
  switch (kind) {
    case FrontEnd::Text: return std::make_unique<TextReports>(console, options);
  }
  return nullptr;
}

}  // namespace veldrun
