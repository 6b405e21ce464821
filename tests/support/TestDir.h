#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/io/File.h"

// A folder of the test's own, made fresh by mkdtemp under the system temp folder and removed with
// everything in it at the end. Two runs of the suite on one machine, or two tests of one fixture
// under `ctest -j`, never share one, so no test names a fixed path under the temp folder.
class TestDir {
 public:
  // The label only makes a folder left by a crashed test easy to recognise.
  explicit TestDir(const std::string& label = "squad-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (label + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("TestDir: cannot make " + pattern);
    path_ = pattern;
  }
  ~TestDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file below the folder, creating sub folders.
  void Write(const std::string& relative, const std::string& text) const {
    std::string error;
    if (!eng::File::WriteAllText(*this / relative, text, false, &error))
      throw std::runtime_error(error);
  }

 private:
  std::string path_;
};
