// The settings in a current player's common configuration: the three values read by the settings
// file's rules whatever the configuration holds, written back as numbers, and the settings of the
// profile folder's file taken over once, leaving the file as it was.
#include "module/config_settings_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "players/fanhost/host_core.h"
#include "platform/text.h"
#include "support/scratch_folder.h"

namespace vf {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch folder named after it, a host core rooted there and that core's
// configuration; formerFile is the profile folder's settings file that the store may take values
// from.
struct ConfigStore : ::testing::Test {
  fs::path scratch =
      test::ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path formerFile = scratch / "Vindelux Fan.ini";
  fanhost::HostCore core{platform::Utf8ToUtf16(scratch.string())};
  fanhost::HostConfig& config = *core.Config();

  // Every call makes a new store over the same configuration and core, so a test can check what
  // lasts from one store to the next.
  TConfigSettingsStore Store() {
    return TConfigSettingsStore(TComRef<aimp::IAIMPServiceConfig>::Share(&config),
                                TComRef<aimp::IAIMPCore>::Share(&core),
                                {platform::Utf8ToUtf16(formerFile.string()), {}});
  }
  // Holds the raw text under the store's key path, or nullopt when the key is missing.
  std::optional<std::u16string> Held(std::u16string_view key) {
    return config.Text(TConfigSettingsStore::KeyPath(key));
  }
};

TEST_F(ConfigStore, ValuesAreReadByTheFilesRules) {
  EXPECT_EQ(TConfigSettingsStore::KeyPath(u"Speed"), u"Vindelux Fan\\Speed");
  const struct {
    const char16_t* fan;  // null: the key is missing
    const char16_t* speed;
    TParametrs read;  // Speed, Fan, Background
  } cases[] = {
      {nullptr, nullptr, {10, 0, 0}},    {u"2", u"25", {25, 2, 0}},
      {u"-1", u"31", {31, -1, 0}},  // outside the window's ranges: kept as it is
      {u"7", u"0x14", {20, 7, 0}},       {u"abc", u"15abc", {10, 0, 0}},
      {u"", u"99999999999", {10, 0, 0}}, {u" +1", u"$FFFFFFFF", {-1, 1, 0}},
  };
  // Missing keys give Speed 10, Fan 0 and Background 0. "0x14" reads as hex 20, "$FFFFFFFF" as -1,
  // and " +1" as 1. Text such as "15abc", "abc", an empty value or an overflowing 99999999999
  // falls back to the default.
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.speed ? c.speed : u"(none)"));
    // A fresh core per case means no key from an earlier case is seen, and the store is given no
    // former file, so only the configuration is read.
    fanhost::HostCore fresh(platform::Utf8ToUtf16(scratch.string()));
    if (c.fan) fresh.Config()->SetText(TConfigSettingsStore::KeyPath(u"Fan"), c.fan);
    if (c.speed) fresh.Config()->SetText(TConfigSettingsStore::KeyPath(u"Speed"), c.speed);
    TConfigSettingsStore store(TComRef<aimp::IAIMPServiceConfig>::Share(fresh.Config()),
                               TComRef<aimp::IAIMPCore>::Share(&fresh), {});
    const TParametrs read = store.Read();
    EXPECT_EQ(read.Fan, c.read.Fan);
    EXPECT_EQ(read.Background, c.read.Background);
    EXPECT_EQ(read.Speed, c.read.Speed);
  }
  EXPECT_FALSE(fs::exists(formerFile)) << "reading made a file";
}

TEST_F(ConfigStore, SavesThreeNumbersAndHasThemWrittenOut) {
  {
    auto store = Store();
    // The store is scoped so that it is destroyed before the checks; one flush and no references
    // left show that the save was written out and nothing was kept.
    store.Save({30, -1, 9});
  }
  // Values are held as decimal text, with the sign for -1.
  EXPECT_EQ(Held(u"Fan"), u"-1");
  EXPECT_EQ(Held(u"Background"), u"9");
  EXPECT_EQ(Held(u"Speed"), u"30");
  EXPECT_EQ(config.Flushes(), 1u);
  EXPECT_EQ(core.PluginReferences(), 0u) << "the store kept a reference";
  const TParametrs read = Store().Read();
  EXPECT_EQ(read.Fan, -1);
  EXPECT_EQ(read.Background, 9);
  EXPECT_EQ(read.Speed, 30);
  EXPECT_FALSE(fs::exists(formerFile)) << "the file was written";
}

TEST_F(ConfigStore, TheProfileFoldersFileIsTakenOnceAndLeftAsItWas) {
  const std::string former = "; mine\n[Options]\nFan=1\nBackground=4\nSpeed=20\n";
  test::WriteBytes(formerFile, former);
  // With the configuration empty, the three values come from the file's [Options] section and are
  // copied into the configuration.
  TParametrs read = Store().Read();
  EXPECT_EQ(read.Fan, 1);
  EXPECT_EQ(read.Background, 4);
  EXPECT_EQ(read.Speed, 20);
  EXPECT_EQ(Held(u"Speed"), u"20") << "the configuration does not keep them";
  // The file stays byte for byte as it was, including its comment line.
  EXPECT_EQ(test::ReadBytes(formerFile), former);
  // From now on the configuration holds them: a changed file is no longer read.
  test::WriteBytes(formerFile, "[Options]\nFan=2\nBackground=8\nSpeed=12\n");
  // Only Background changes in the configuration: Fan 1 and Speed 20, rather than the file's new 2
  // and 12, show that the file is no longer read.
  config.SetText(TConfigSettingsStore::KeyPath(u"Background"), u"6");
  read = Store().Read();
  EXPECT_EQ(read.Fan, 1);
  EXPECT_EQ(read.Background, 6);
  EXPECT_EQ(read.Speed, 20);
}

TEST_F(ConfigStore, OneHeldValueIsEnoughToLeaveTheFileAlone) {
  test::WriteBytes(formerFile, "[Options]\nFan=1\nBackground=4\nSpeed=20\n");
  // Any held key, even one that cannot be read, keeps the file out: all three fall back to their
  // defaults and nothing is copied.
  config.SetText(TConfigSettingsStore::KeyPath(u"Background"), u"not a number");
  const TParametrs read = Store().Read();
  EXPECT_EQ(read.Fan, 0);
  EXPECT_EQ(read.Background, 0);
  EXPECT_EQ(read.Speed, 10);
  EXPECT_FALSE(Held(u"Speed").has_value()) << "the file's values were taken";
}

}  // namespace
}  // namespace vf
