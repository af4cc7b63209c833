#pragma once

#include <fstream>
#include <string>

namespace skeinwalk {

/// A file stream that cannot lose its content silently: failing to create, write or close the file ends
/// the process with a message that names it.
class OutputFile : public std::ofstream {
 public:
  explicit OutputFile(std::string path, std::ios::openmode mode = std::ios::trunc);

  /// Pushes out what has been written so far.
  void checkpoint();
  /// Closes the file. Every writer ends with this call.
  void finish();

 private:
  std::string path_;
};

}  // namespace skeinwalk
