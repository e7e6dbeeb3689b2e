/*
 * Reads and writes the three parameters through the platform's private-profile service. It picks
 * between the file beside the host executable and this user's own file. Reads take whichever file
 * was written later. Saves go beside the host first and fall back to the user's file only when
 * that is refused. A function-local static lets tests replace both places, and SettingsFilePath
 * and SettingsPlaces check it before asking the platform.
 */
#include "module/settings_file.h"

#include <optional>
#include <string>

#include "module/failure_report.h"
#include "module/settings_number.h"
#include "platform/files.h"
#include "platform/module_services.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "engine/errors.h"

namespace vf {
namespace {

// Room for the longest value read, as a buffer of that many characters with its terminating null.
constexpr std::uint32_t kValueBufferSize = 2048;

}  // namespace

// Example: for "/opt/player/player" with separators "/", last points at the final slash, so
// "/opt/player/" is kept and "PlugIns/Vindelux Fan.ini" is appended. With no separator at all, the
// result is the bare file name.
std::u16string SettingsFilePath(std::u16string_view hostExecutable,
                                std::u16string_view separators) {
  const std::size_t last = hostExecutable.find_last_of(separators);
  std::u16string path(last == std::u16string_view::npos ? std::u16string_view()
                                                        : hostExecutable.substr(0, last + 1));
  return path.append(kSettingsFileName);
}

namespace {

// The user's folder by each platform's convention: a display name on Windows, a package name in
// the XDG configuration folder.
constexpr std::u16string_view kUserFolderDisplayName = u"Vindelux Fan";
constexpr std::u16string_view kUserFolderPackageName = u"vindelux-fan";
constexpr std::u16string_view kUserFileName = u"Vindelux Fan.ini";

// It is made on first use, so it exists whenever any caller asks. An empty BesideHost means no
// test has named files.
TSettingsPlaces& PlacesForTesting() {
  static TSettingsPlaces places;
  return places;
}

// Writes the three keys in order and stops at the first one refused: the system's reason for that
// refusal, or nothing when all three were written.
std::optional<std::string> WriteParametrs(const std::u16string& path, const TParametrs& parametrs) {
  // Its destructor flushes on every return, including the early one after a refused key.
  TSettingsFile file(path);
  for (const auto& key : kParametrKeys)
    if (!file.TryWriteInteger(key.Name, parametrs.*key.Field)) return LastSystemErrorText();
  return std::nullopt;
}

// Makes the folder the file goes in when it is missing: the system's reason when it cannot.
std::optional<std::string> MakeFolderOf(const std::u16string& path) {
  // A path without a separator names no folder, so nothing is created and no failure is returned.
  const std::size_t folderEnd = path.find_last_of(platform::PathFolderSeparators());
  if (folderEnd != std::u16string::npos && !platform::CreateFolder(path.substr(0, folderEnd)))
    return LastSystemErrorText();
  return std::nullopt;
}

std::string UnableToWrite(const std::u16string& path) {
  return "Unable to write to " + platform::Utf16ToUtf8(path);
}

}  // namespace

std::u16string SettingsFilePath() {
  if (!PlacesForTesting().BesideHost.empty()) return PlacesForTesting().BesideHost;
  return SettingsFilePath(platform::HostExecutablePath(), platform::PathFolderSeparators());
}

std::u16string UserSettingsFilePath() {
  std::u16string path =
      platform::UserSettingsFolder(kUserFolderDisplayName, kUserFolderPackageName);
  // An empty folder leaves TSettingsPlaces.User empty, which makes a refused save beside the host
  // final.
  if (path.empty()) return path;
  path += platform::PathFolderSeparators().front();
  return path.append(kUserFileName);
}

TSettingsPlaces SettingsPlaces() {
  if (!PlacesForTesting().BesideHost.empty()) return PlacesForTesting();
  return {SettingsFilePath(), UserSettingsFilePath()};
}

void SetSettingsFilePathForTesting(std::u16string path, std::u16string userPath) {
  PlacesForTesting() = {std::move(path), std::move(userPath)};
}

TSettingsFile::TSettingsFile(std::u16string path) : FPath(std::move(path)) {
  // A path of exactly the longest length passes. A longer one is kept as given and is only
  // reported.
  if (FPath.size() <= platform::LongestProfilePath()) return;
  ReportContainedFailure("SettingsFile", platform::Utf16ToUtf8(FPath) + " is " +
                                             std::to_string(FPath.size()) +
                                             " characters long, more than the " +
                                             std::to_string(platform::LongestProfilePath()) +
                                             " the system's profile service takes: it reads "
                                             "nothing from the file and writes nothing to it");
}

// This runs however the object goes, including when WriteInteger throws, so what was written is
// flushed.
TSettingsFile::~TSettingsFile() { platform::FlushPrivateProfile(FPath); }

std::int32_t TSettingsFile::ReadInteger(std::u16string_view AKey, std::int32_t ADefault) const {
  const std::u16string text =
      platform::GetPrivateProfileStringW(kSettingsSection, AKey, u"", kValueBufferSize, FPath);
  return ParseSettingsNumber(text).value_or(ADefault);
}

void TSettingsFile::WriteInteger(std::u16string_view AKey, std::int32_t AValue) {
  if (TryWriteInteger(AKey, AValue)) return;
  const std::string message = UnableToWrite(FPath);
  throw EReportedFailure(message, message + " (" + LastSystemErrorText() + ")");
}

bool TSettingsFile::TryWriteInteger(std::u16string_view AKey, std::int32_t AValue) {
  // std::to_string gives plain decimal text, for example "-5", which ParseSettingsNumber reads
  // back as the same number.
  return platform::WritePrivateProfileStringW(kSettingsSection, AKey,
                                              platform::Utf8ToUtf16(std::to_string(AValue)), FPath);
}

TParametrs ReadSettings(const std::u16string& path) {
  const TSettingsFile file(path);
  TParametrs parametrs;
  for (const auto& key : kParametrKeys)
    parametrs.*key.Field = file.ReadInteger(key.Name, key.Default);
  return parametrs;
}

TParametrs ReadSettings(const TSettingsPlaces& places) {
  if (places.User.empty()) return ReadSettings(places.BesideHost);
  // A missing file gives no time. Example: if the file beside the host was written at 100 and the
  // user's at 120, the user's is read. If both were written at 100, the file beside the host wins
  // the tie. If the user's file is missing, the file beside the host is read, giving defaults if
  // it is missing too.
  const auto besideHost = platform::FileLastWriteTime(places.BesideHost);
  const auto user = platform::FileLastWriteTime(places.User);
  return ReadSettings(user && (!besideHost || *user > *besideHost) ? places.User
                                                                   : places.BesideHost);
}

void SaveSettings(const std::u16string& path, const TParametrs& parametrs) {
  TSettingsFile file(path);
  for (const auto& key : kParametrKeys) file.WriteInteger(key.Name, parametrs.*key.Field);
}

void SaveUserSettings(const std::u16string& path, const TParametrs& parametrs) {
  if (const std::optional<std::string> refused = MakeFolderOf(path)) {
    const std::string message = UnableToWrite(path);
    throw EReportedFailure(message, message + " (" + *refused + ")");
  }
  SaveSettings(path, parametrs);
}

void SaveSettings(const TSettingsPlaces& places, const TParametrs& parametrs) {
  // The write here does not raise, so a refusal can fall through to the user's file. Keys written
  // before the refusal stay in the file beside the host.
  const std::optional<std::string> besideHostRefused = WriteParametrs(places.BesideHost, parametrs);
  if (!besideHostRefused) return;
  const std::string message = UnableToWrite(places.BesideHost);
  const std::string besideHostReport = message + " (" + *besideHostRefused + ")";
  if (places.User.empty()) throw EReportedFailure(message, besideHostReport);

  // Folder and write share one refusal: if the folder cannot be made, the write is skipped and the
  // folder's reason is reported.
  std::optional<std::string> userRefused = MakeFolderOf(places.User);
  if (!userRefused) userRefused = WriteParametrs(places.User, parametrs);
  // The message stays the one naming the file beside the host. The report reads like "Unable to
  // write to A (r1), nor to B (r2)".
  const std::string user = platform::Utf16ToUtf8(places.User);
  if (userRefused)
    throw EReportedFailure(message,
                           besideHostReport + ", nor to " + user + " (" + *userRefused + ")");
  // Not a failure of the save, but whoever looks for the file beside the host must learn where the
  // settings are; the channel says it once per module load.
  ReportContainedFailure("SaveSettings", platform::Utf16ToUtf8(places.BesideHost) +
                                             " cannot be written (" + *besideHostRefused +
                                             "): the settings are kept in " + user);
}

}  // namespace vf
