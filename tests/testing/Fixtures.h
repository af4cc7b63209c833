#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace skeinwalk {

/// Makes a fresh temporary folder the working directory for as long as it lives.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

void writeFile(const std::string& path, const std::string& text);
/// Writes an executable shell script.
void writeScript(const std::string& path, const std::string& commands);
std::string readFile(const std::string& path);

struct Output {
  std::string out;
  std::string err;
};

/// Runs `action` and gives what it wrote to the standard streams, whose formats start and end as default.
Output outputOf(const std::function<void()>& action);

/// For death tests, which see only standard error: sends standard output there too.
void mergeOutputIntoErrors();

/// For death tests: lets the process take at most `bytes` more address space, so that a reader that
/// allocates what a count asks for fails instead of taking the machine's memory. Under the address sanitizer,
/// which reserves vast address space of its own, it does nothing.
void limitAddressSpace(std::size_t bytes);

}  // namespace skeinwalk

/// The statement ends the process with status 1 and a message on standard error that holds `text`.
#define EXPECT_REFUSED(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))

/// The statement aborts on a check whose message holds `condition`.
#define EXPECT_CHECK_FAILS(statement, condition) \
  EXPECT_EXIT(statement, testing::KilledBySignal(SIGABRT), testing::HasSubstr(condition))
