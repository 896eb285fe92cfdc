// Writes the sample WAD to the path given as the only argument.
#include <cstdio>

#include "support/WadBuilder.h"
#include "tools/SampleWad.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_wad FILE\n");
    return 2;
  }
  veldrun::test::writeFile(argv[1], veldrun::test::sampleWad());
  return 0;
}
