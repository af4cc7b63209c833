#pragma once

#include <array>
#include <cstdint>

namespace skeinwalk {

/// The state and output function of MT19937. The generators built on it differ only in their seeding.
struct Twister {
  static constexpr int kWords = 624;

  std::array<std::uint32_t, kWords> mt{};
  int mti = kWords;  ///< The next word to put out; at `kWords` the block is used up.

  std::uint32_t next();

 private:
  void twist();
};

}  // namespace skeinwalk
