#pragma once

#include <ostream>

namespace skeinwalk {

/// Discards what is written to a stream for as long as it lives.
class Silence {
 public:
  explicit Silence(std::ostream& stream) : stream_(stream), buffer_(stream.rdbuf(nullptr)) {}
  ~Silence() { stream_.rdbuf(buffer_); }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

 private:
  std::ostream& stream_;
  std::streambuf* buffer_;
};

}  // namespace skeinwalk
