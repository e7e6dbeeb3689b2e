/*
 * Places a hidden part file beside the output with mkstemp and keeps its path in FPath. Complete
 * renames it onto FOutput, and Discard removes it. An empty FPath means neither is left to do, so
 * the destructor's Discard after a Complete, or after a failed Create, does nothing.
 */
#include "players/gstreamer/export/part_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vf::fanexport {

namespace {

// "out.mp4" gives ".", "/out.mp4" gives "/", "a/b/out.mp4" gives "a/b". It is only used in the
// error message.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a file created by the usual means would have: mkstemp's are the owner's alone.
mode_t CreationMode() {
  // umask can only be read by setting it, so it is set to 0 and put straight back. With a mask of
  // 022, 0666 & ~022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

TPartFile::~TPartFile() { Discard(); }

bool TPartFile::Create(const std::string& output, std::string& error) {
  const std::string folder = FolderOf(output);
  const std::size_t slash = output.find_last_of('/');
  const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
  // "videos/out.mp4" gives "videos/.out.mp4.part-XXXXXX". Keeping the file in the output's folder
  // keeps the rename in Complete on one file system.
  std::string pattern = (slash == std::string::npos ? std::string() : output.substr(0, slash + 1)) +
                        "." + name + ".part-XXXXXX";
  // mkstemp replaces the six X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = mkstemp(buffer.data());
  if (descriptor < 0) {
    error = "cannot write in the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  fchmod(descriptor, CreationMode());
  close(descriptor);
  FPath = buffer.data();
  FOutput = output;
  return true;
}

bool TPartFile::Complete(std::string& error) {
  // When the rename fails, Discard removes the part file, so nothing of the export is left.
  if (std::rename(FPath.c_str(), FOutput.c_str()) != 0) {
    error = "cannot put the video in place as " + FOutput + ": " + std::strerror(errno);
    Discard();
    return false;
  }
  // The part path no longer exists, so clearing it makes a later Discard remove nothing.
  FPath.clear();
  return true;
}

void TPartFile::Discard() {
  if (FPath.empty()) return;
  std::remove(FPath.c_str());
  FPath.clear();
}

}  // namespace vf::fanexport
