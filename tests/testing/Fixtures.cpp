/*
 * Gives tests a temporary working folder, file helpers, captured output and process-wide limits.
 * The last two functions change the whole process and undo nothing, so they belong in the child
 * process of a death test.
 */
#include "testing/Fixtures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace skeinwalk {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path()) {
  std::string name = fs::temp_directory_path() / "skeinwalk-XXXXXX";
  // mkdtemp replaces the X's in place, so afterwards `name` is the real path.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  folder_ = name;
  fs::current_path(folder_);
}

ScratchFolder::~ScratchFolder() {
  // Leaves the folder first, so that the process does not stand in a deleted directory.
  fs::current_path(previous_);
  fs::remove_all(folder_);
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  // The flush brings a failed write to light here, since the destructor would swallow it.
  if (!(file << text << std::flush)) throw std::runtime_error("cannot write " + path);
}

void writeScript(const std::string& path, const std::string& commands) {
  writeFile(path, "#!/bin/sh\n" + commands + '\n');
  fs::permissions(path, fs::perms::owner_all);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Output outputOf(const std::function<void()>& action) {
  const auto resetFormats = [] {
    std::cout << std::defaultfloat;
    std::cerr << std::defaultfloat;
  };
  resetFormats();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  action();
  resetFormats();
  return {testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
}

void mergeOutputIntoErrors() {
  // Text still buffered would otherwise go to standard error too.
  std::cout.flush();
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

void limitAddressSpace(std::size_t bytes) {
#if !defined(__SANITIZE_ADDRESS__)
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  // The limit bounds the total, so the present size is added: 1000 pages of 4096 bytes and 1000000
  // more give 5096000.
  const rlim_t limit = pages * sysconf(_SC_PAGESIZE) + bytes;
  const rlimit bound{limit, limit};
  if (setrlimit(RLIMIT_AS, &bound) != 0) throw std::runtime_error("cannot limit the address space");
#else
  static_cast<void>(bytes);
#endif
}

}  // namespace skeinwalk
