#include "support/scratch_folder.h"

#include <fstream>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <stdlib.h>
#endif

namespace vf::test {
namespace {

// One private folder per test process in the system's temporary folder, made under a name no other
// process can take and removed when the process ends. Its paths stay short wherever the checkout
// lies, as the system's limits want (the profile service's 260 characters, a socket's 108 bytes).
class ProcessScratchRoot {
 public:
  ProcessScratchRoot() {
#if defined(_WIN32)
    // The system's temporary folder is the user's own; a name taken already is tried again.
    const auto base = std::filesystem::temp_directory_path();
    for (unsigned attempt = 0;; ++attempt) {
      FPath = base / ("vf" + std::to_string(_getpid()) + "-" + std::to_string(attempt));
      if (std::filesystem::create_directory(FPath)) break;
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "vf-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a private temporary folder from " + pattern);
    FPath = pattern;
#endif
  }
  ~ProcessScratchRoot() { RemoveTree(FPath); }
  ProcessScratchRoot(const ProcessScratchRoot&) = delete;
  ProcessScratchRoot& operator=(const ProcessScratchRoot&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

  // A read-only file left by a test must not stop the clean-up.
  static void RemoveTree(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace

std::filesystem::path ScratchFolder(std::string_view name) {
  static const ProcessScratchRoot root;
  const std::filesystem::path folder = root.Path() / std::string(name);
  ProcessScratchRoot::RemoveTree(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path OutputFolder(std::string_view name) {
  // Under the build tree's test output, wherever the program was started from, so a run by hand
  // from the source folder leaves it untouched too.
  const std::filesystem::path folder =
      std::filesystem::path(VF_TEST_OUTPUT_DIR) / std::string(name);
  ProcessScratchRoot::RemoveTree(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

bool ReadOnlyFileOpensForWriting(const std::filesystem::path& path) {
#if defined(_WIN32)
  std::ofstream file(path, std::ios::binary | std::ios::app);
  return static_cast<bool>(file);
#else
  (void)path;
  return false;
#endif
}

bool ReadOnlyFolderTakesNewFiles(const std::filesystem::path& folder) {
#if defined(_WIN32)
  const std::filesystem::path probe = folder / "probe";
  const bool made = static_cast<bool>(std::ofstream(probe, std::ios::binary));
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return made;
#else
  (void)folder;
  return false;
#endif
}

}  // namespace vf::test
