// The temporary names of files being written in a folder that others may write into too.
#pragma once

#include <string>

namespace veldrun::platform {

// ".<name>.<eight random letters and digits>.tmp": hidden, hard to guess, so that nobody can
// take every name first, and never the same twice in a run.
std::string temporaryName(const std::string& name);

}  // namespace veldrun::platform
