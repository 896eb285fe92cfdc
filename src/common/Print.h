// Formatted printing of code page 437 report text. The format is written in the source
// as it looks (UTF-8), checked by the compiler against its values, and converted to code
// page 437 at compile time.
#pragma once

#include "common/Console.h"
#include "common/Cp437.h"

namespace veldrun {

// Only ever named inside sizeof: it lets the compiler check a format against its values.
int checkFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats code page 437 text with the C library and writes it to standard output.
void printFormatted(Console& console, const char* cp437Format, ...);

}  // namespace veldrun

#define VELDRUN_PRINT(console, format, ...)                                 \
  ((void)sizeof(::veldrun::checkFormat(format __VA_OPT__(, ) __VA_ARGS__)), \
   ::veldrun::printFormatted((console), ::veldrun::cp437<format>.data() __VA_OPT__(, ) __VA_ARGS__))
