// The built veldrun-probe end to end.
#include <gtest/gtest.h>
