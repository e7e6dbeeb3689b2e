#include "players/gstreamer/export/formats.h"

#include <gst/gst.h>

#include <algorithm>
#include <cctype>

namespace vf::fanexport {

namespace {

// The fans' picture changes little from one frame to the next and has large flat areas, so the
// fastest encoder settings still compress it well; what counts is that an export of a whole track
// runs well ahead of real time on a small machine. x264's superfast preset keeps a few of the
// tools (CABAC, a little motion search) that ultrafast drops, which keeps the files small, and
// encodes 1080p far faster than 30 frames a second on two cores. Constant quality (not a bitrate)
// lets the still stretches cost next to nothing.
const TElementChoice kX264{
    "x264enc",
    "gstreamer1.0-plugins-ugly",
    {"speed-preset=superfast", "pass=qual", "quantizer=20", "key-int-max=300"}};
// libvpx is far slower than x264 at its default settings: the real-time deadline with the
// fastest cpu-used and a thread per core brings it near x264's speed; constant quality for the
// same reason as above, its bitrate only the ceiling.
const TElementChoice kVp8{
    "vp8enc",
    "gstreamer1.0-plugins-good",
    {"deadline=1", "cpu-used=16", "threads=4", "token-partitions=2", "end-usage=cq", "cq-level=20",
     "target-bitrate=6000000", "keyframe-max-dist=300"}};
const TElementChoice kAac{"avenc_aac", "gstreamer1.0-libav", {"bitrate=192000"}};
const TElementChoice kOpus{"opusenc", "gstreamer1.0-plugins-base", {"bitrate=128000"}};
const TElementChoice kVorbis{"vorbisenc", "gstreamer1.0-plugins-base", {}};

const TContainer kContainers[] = {
    {".mp4", {"mp4mux", "gstreamer1.0-plugins-good", {}}, {kX264}, {kAac}},
    {".webm", {"webmmux", "gstreamer1.0-plugins-good", {}}, {kVp8}, {kOpus, kVorbis}},
    // Matroska takes nearly anything: what is installed of the usual pairs.
    {".mkv",
     {"matroskamux", "gstreamer1.0-plugins-good", {}},
     {kX264, kVp8},
     {kAac, kOpus, kVorbis}},
};

bool Installed(const TElementChoice& choice) {
  GstElementFactory* factory = gst_element_factory_find(choice.element);
  if (factory == nullptr) return false;
  gst_object_unref(factory);
  return true;
}

std::string Missing(const TElementChoice& choice) {
  return std::string("the GStreamer element ") + choice.element +
         " is not installed (it is in the Debian package " + choice.package + ")";
}

const TElementChoice* FirstInstalled(const std::vector<TElementChoice>& alternatives) {
  const auto found = std::find_if(alternatives.begin(), alternatives.end(), Installed);
  return found == alternatives.end() ? nullptr : &*found;
}

}  // namespace

const TContainer* ContainerFor(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return nullptr;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const TContainer& container : kContainers)
    if (extension == container.extension) return &container;
  return nullptr;
}

std::string KnownExtensions() {
  std::string known;
  for (const TContainer& container : kContainers) {
    if (!known.empty()) known += ", ";
    known += container.extension;
  }
  return known;
}

bool ChooseElements(const TContainer& container, TChosenElements& chosen, std::string& error) {
  if (!Installed(container.muxer)) {
    error = Missing(container.muxer);
    return false;
  }
  chosen.muxer = &container.muxer;
  chosen.video = FirstInstalled(container.video);
  chosen.audio = FirstInstalled(container.audio);
  // The preferred one is named: it is what the container is meant to carry.
  if (chosen.video == nullptr)
    error = Missing(container.video.front());
  else if (chosen.audio == nullptr)
    error = Missing(container.audio.front());
  return chosen.video != nullptr && chosen.audio != nullptr;
}

}  // namespace vf::fanexport
