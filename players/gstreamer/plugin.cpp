// The plug-in file GStreamer finds in its folder: it carries the one element.
#include <gst/gst.h>

#include "players/gstreamer/fan_element.h"

namespace {

gboolean InitPlugin(GstPlugin* plugin) { return vf::gst::RegisterFanElement(plugin); }

}  // namespace

#define PACKAGE "vindelux-fan"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, vindeluxfan,
                  "Spinning fans that turn faster as the music gets louder", InitPlugin, VF_VERSION,
                  "MIT/X11", "Vindelux Fan", "file:///usr/share/doc/vindelux-fan-gstreamer/")
