#pragma once

#include <string>

#include "platform/imaging.h"
#include "platform/resources.h"

namespace vf::test {

// An image embedded in the test program, decoded; empty when there is none of that name.
inline platform::PixelBuffer DecodedResource(const std::u16string& name) {
  const auto module = platform::ThisModule();
  const auto resource = platform::FindResourceW(module, name);
  if (resource == nullptr) return {};
  return platform::png::Decode(platform::LoadResource(module, resource),
                               platform::SizeofResource(module, resource));
}

}  // namespace vf::test
