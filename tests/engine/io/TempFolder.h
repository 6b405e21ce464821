#pragma once

// The former name of the tests' own-folder helper, kept for tests written against it; new tests
// include "support/TestDir.h" and use TestDir.
#include "tests/support/TestDir.h"

namespace io_test {
using TempFolder = ::TestDir;
}  // namespace io_test
