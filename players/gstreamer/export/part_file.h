#pragma once

#include <string>

// The file an export writes into: a hidden temporary file beside the output, ".NAME.part-XXXXXX",
// renamed over the output once the export is complete, so the output is either whole or not there
// at all (and a reader never sees half of one). Removed when the export does not complete.
namespace vf::fanexport {

class TPartFile {
 public:
  TPartFile() = default;
  ~TPartFile();
  TPartFile(const TPartFile&) = delete;
  TPartFile& operator=(const TPartFile&) = delete;

  // False with the reason in error when the output's folder refuses the file.
  bool Create(const std::string& output, std::string& error);
  const std::string& Path() const { return FPath; }
  // Renames it over the output; false with the reason in error, the part file then removed.
  bool Complete(std::string& error);
  // Removes it now (also what the destructor does to one not completed).
  void Discard();

 private:
  std::string FPath;
  std::string FOutput;
};

}  // namespace vf::fanexport
