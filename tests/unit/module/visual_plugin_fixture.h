#pragma once

#include <gtest/gtest.h>

#include "module/settings_file.h"
#include "support/scratch_folder.h"

namespace vf {

// Each test's settings live in a folder of its own, so a file left beside the test program (by a
// run of the substitute host from the same folder, say) or in the user's folder changes nothing.
class VisualPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto folder = vf::test::ScratchFolder("visual_plugin");
    SetSettingsFilePathForTesting((folder / "PlugIns" / "Vindelux Fan.ini").u16string(),
                                  (folder / "user" / "Vindelux Fan.ini").u16string());
  }
  void TearDown() override { SetSettingsFilePathForTesting({}); }
};

}  // namespace vf
