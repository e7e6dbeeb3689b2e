// What the current interface's adapter makes of a player's numbers and folder names.
#include "module/current_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each peak is scaled by 100 and held to 0..100. For 0.996, 0.996 × 100 = 99.6 and the expected
// level is 100, so the level is rounded rather than cut off. Infinities land on the nearer end of
// the range, and NaN gives 0.
TEST(LevelFromPeak, PeaksBecomeLevelsAndAnythingOutsideIsHeldToTheRange) {
  const struct {
    float peak;
    std::int32_t level;
  } cases[] = {
      {0.0f, 0},
      {0.25f, 25},
      {0.996f, 100},
      {1.0f, 100},
      {1.5f, 100},  // a clipping peak
      {std::numeric_limits<float>::infinity(), 100},
      {-0.5f, 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  // The peak is streamed with any failure, so the failing row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(vf::LevelFromPeak(c.peak), c.level) << c.peak;
}

TEST(ProfileSettingsFilePath, OneSeparatorBetweenTheFolderAndTheFile) {
#ifdef _WIN32
  EXPECT_EQ(vf::ProfileSettingsFilePath(u"C:\\Users\\a\\AppData\\Roaming\\AIMP"),
            u"C:\\Users\\a\\AppData\\Roaming\\AIMP\\Vindelux Fan.ini");
  // A folder that already ends in a separator gets no second one.
  EXPECT_EQ(vf::ProfileSettingsFilePath(u"C:\\Profile\\"), u"C:\\Profile\\Vindelux Fan.ini");
  // On Windows a trailing "/" also counts as a separator, so none is added after it.
  EXPECT_EQ(vf::ProfileSettingsFilePath(u"C:/Profile/"), u"C:/Profile/Vindelux Fan.ini");
#else
  EXPECT_EQ(vf::ProfileSettingsFilePath(u"/home/a/.config/player"),
            u"/home/a/.config/player/Vindelux Fan.ini");
  // The same rule holds for a POSIX folder given with its trailing slash.
  EXPECT_EQ(vf::ProfileSettingsFilePath(u"/home/a/.config/player/"),
            u"/home/a/.config/player/Vindelux Fan.ini");
#endif
}

}  // namespace
