#pragma once

#include <cstdint>
#include <string_view>

// The user's three parameters, a plain value record copied wherever it is passed, and the one
// table of their keys and defaults that every place keeping them (the settings files, a player's
// configuration) reads and writes.
namespace vf {

struct TParametrs {
  std::int32_t Speed = 0;
  std::int32_t Fan = 0;
  std::int32_t Background = 0;
  friend bool operator==(const TParametrs&, const TParametrs&) = default;
};

// A kept parameter: its key, its field, and what a missing key yields.
struct TParametrKey {
  std::u16string_view Name;
  std::int32_t TParametrs::*Field;
  std::int32_t Default;
};

// In the order they are written.
inline constexpr TParametrKey kParametrKeys[] = {
    {u"Fan", &TParametrs::Fan, 0},
    {u"Background", &TParametrs::Background, 0},
    {u"Speed", &TParametrs::Speed, 10},
};

// What a missing settings file yields: the first fan skin and background at speed 10.
inline constexpr TParametrs kDefaultParametrs{10, 0, 0};

}  // namespace vf
