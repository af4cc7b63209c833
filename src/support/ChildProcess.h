#pragma once

#include <string>
#include <vector>

namespace skeinwalk {

/// Runs the program `arguments[0]` without a shell and waits for it. Its standard output replaces the file
/// `output_path`. True when it could be started and ended with status 0.
bool runProgram(std::vector<std::string> arguments, const std::string& output_path);

/// Makes sure that no earlier run's file can be taken for the next run's result.
void removeStaleFile(const std::string& path);

}  // namespace skeinwalk
