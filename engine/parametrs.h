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

// A kept parameter: its key, its field, what a missing key yields, and the range the options
// window offers.
struct TParametrKey {
  std::u16string_view Name;
  std::int32_t TParametrs::*Field;
  std::int32_t Default;
  std::int32_t Least;
  std::int32_t Most;
};

// In the order they are written.
inline constexpr TParametrKey kParametrKeys[] = {
    {u"Fan", &TParametrs::Fan, 0, 0, 2},
    {u"Background", &TParametrs::Background, 0, 0, 9},
    {u"Speed", &TParametrs::Speed, 10, 10, 30},
};

// The entry of a field.
constexpr const TParametrKey& ParametrKey(std::int32_t TParametrs::*field) {
  for (const TParametrKey& key : kParametrKeys)
    if (key.Field == field) return key;
  throw "not a parameter";  // a compile-time error where evaluated as a constant
}

// What a missing settings file yields: the first fan skin and background at speed 10.
inline constexpr TParametrs kDefaultParametrs{10, 0, 0};

}  // namespace vf
