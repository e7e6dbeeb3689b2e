// The display scale on X: the Xft.dpi resource of the X server's resource database, which
// desktops set for their scale (and `xrdb -merge` sets by hand). X has one such value for all its
// monitors, so the point does not choose among them.
#include "platform/display_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct DatabaseCloser {
  void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};

int XftDpi() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return DisplayScale::kBaseDpi;
  // A connection of its own, opened for the question: the database is read when a connection
  // opens, so a scale changed since the last window counts for the next one.
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return DisplayScale::kBaseDpi;
  const char* resources = XResourceManagerString(display.get());
  if (resources == nullptr) return DisplayScale::kBaseDpi;
  XrmInitialize();
  std::unique_ptr<_XrmHashBucketRec, DatabaseCloser> database(XrmGetStringDatabase(resources));
  if (!database) return DisplayScale::kBaseDpi;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
      value.addr == nullptr || type == nullptr || std::strcmp(type, "String") != 0) {
    return DisplayScale::kBaseDpi;
  }
  char* end = nullptr;
  const double dpi = std::strtod(value.addr, &end);
  if (end == value.addr || !(dpi > 0)) return DisplayScale::kBaseDpi;
  return static_cast<int>(std::lround(std::min(dpi, 10000.0)));
}

}  // namespace

DisplayScale DisplayScaleAt(Point) { return DisplayScale(XftDpi()); }

}  // namespace platform
