#pragma once

#include <gst/gst.h>

// The fans as a GStreamer visualisation element, `vindeluxfan`: audio in, raw video out, the
// engine's clock advanced by the stream's time so the frames depend on the audio alone.
//
// Threads: the engine belongs to the element's streaming thread (the base class calls setup there
// while it agrees the caps, and the element draws its frames there) and lives from the first
// negotiation to the element's return to READY. The properties may be set from any thread; the
// streaming thread takes them at its next frame.
namespace vf::gst {

inline constexpr const char* kElementName = "vindeluxfan";

GType FanElementType();

// Registers the element with a plug-in being loaded, or with the application itself when
// `plugin` is null (a program that carries the element instead of finding it installed).
bool RegisterFanElement(GstPlugin* plugin);

}  // namespace vf::gst
