/*
 * Turns each failure of a file stream into a fatal message that names the path.
 */
#include "support/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "support/Check.h"

namespace skeinwalk {

OutputFile::OutputFile(std::string path, std::ios::openmode mode)
    : std::ofstream(path, std::ios::out | mode), path_(std::move(path)) {
  if (fail()) fatal(path_ + ": cannot create the file: " + std::strerror(errno));
}

void OutputFile::checkpoint() {
  if (!flush()) fatal(path_ + ": cannot write the file");
}

void OutputFile::finish() {
  // Flushing first lets a failed write be reported as such, before closing can fail.
  checkpoint();
  close();
  if (fail()) fatal(path_ + ": cannot close the file");
}

}  // namespace skeinwalk
