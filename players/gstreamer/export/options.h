#pragma once

#include <optional>
#include <string>

// What the export is asked to do, from its command line.
namespace vf::fanexport {

struct TExportOptions {
  std::string input;
  std::string output;
  int width = 1920;
  int height = 1080;
  int fps = 30;
  // Unset: the user's saved setting.
  std::optional<int> fan;
  std::optional<int> background;
  std::optional<int> speed;
  bool help = false;
};

// False with the reason in error (one line, without the program's name) for arguments that make
// no sense. --help alone is enough: the rest is then not looked at.
bool ParseOptions(int argc, char** argv, TExportOptions& options, std::string& error);

std::string Usage();

}  // namespace vf::fanexport
