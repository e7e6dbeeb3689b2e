#pragma once

#include <string>
#include <string_view>
#include <vector>

// The containers the export writes, chosen by the output's extension, and the GStreamer elements
// each needs.
namespace vf::fanexport {

// A GStreamer element, the Debian package that has it and the settings the export gives it.
struct TElementChoice {
  const char* element;
  const char* package;
  // "property=value" pairs, as gst-launch-1.0 takes them.
  std::vector<const char*> settings;
};

struct TContainer {
  const char* extension;  // lower case, with the dot
  TElementChoice muxer;
  // Each role takes the first of its alternatives that is installed.
  std::vector<TElementChoice> video;
  std::vector<TElementChoice> audio;
};

// The container for a file name by its extension (in any case), or null.
const TContainer* ContainerFor(std::string_view path);
// "mp4, webm, mkv": what ContainerFor knows, for a message.
std::string KnownExtensions();

// The elements of one export, all installed.
struct TChosenElements {
  const TElementChoice* muxer = nullptr;
  const TElementChoice* video = nullptr;
  const TElementChoice* audio = nullptr;
};

// False with the reason in error when an element is missing: its name and the package that has it.
bool ChooseElements(const TContainer& container, TChosenElements& chosen, std::string& error);

}  // namespace vf::fanexport
