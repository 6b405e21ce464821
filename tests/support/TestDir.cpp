#include "support/TestDir.h"

#include <stdlib.h>

namespace {

// What a test saves without choosing a data folder lands in one of this process's own, never in
// the user's data folder that every run on the machine would share.
struct ProcessDataDir {
  ProcessDataDir() { setenv("SQUAD_DATA_DIR", dir.Path().c_str(), 1); }
  TestDir dir{"squad-data"};
};

const ProcessDataDir processDataDir;

}  // namespace
