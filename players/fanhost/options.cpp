/*
 * Turns fanhost's command line into an Options value, and prints the help text. ParseOptions walks
 * argv once. Each flag either sets a field or takes the following argument as its value, and
 * numbers are checked by the range parsers above it. After the walk it rejects combinations that
 * cannot work together. Fields not named on the line keep their defaults, and a later flag
 * overrides an earlier one.
 */
#include "players/fanhost/options.h"

#include <cstdio>
#include <cstdlib>

namespace fanhost {

namespace {

// A whole number in [low, high], or nothing.
bool ParseInt(const char* text, int low, int high, int& value) {
  // strtol skips leading blanks and stops at the first character that is not part of the number,
  // so end shows whether the whole text was used.
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  // Empty text, trailing characters ("30fps") and values outside [low, high] are all refused, and
  // value is left untouched. A number too large for long saturates and is refused by the bound.
  if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

// A number of seconds from 0 to kMaxSeconds, or nothing: "inf" and "nan" are no length, and the
// count of frames made of it must fit an integer.
bool ParseSeconds(const char* text, double& value) {
  constexpr double kMaxSeconds = 1e7;  // about 115 days
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // The negated test also refuses "nan", because every comparison with NaN is false. "inf" fails
  // the upper bound.
  if (end == text || *end != '\0' || !(parsed >= 0.0 && parsed <= kMaxSeconds)) return false;
  value = parsed;
  return true;
}

// Width x height, each 1 to 16384, or nothing.
bool ParseSize(const char* text, int& width, int& height) {
  int w = 0, h = 0, consumed = 0;
  // %n stores the count of characters read only after both numbers are scanned, so "640x480p"
  // fails on its trailing 'p'. "640X480" fails because the literal 'x' must match exactly.
  if (std::sscanf(text, "%dx%d%n", &w, &h, &consumed) != 2 || text[consumed] != '\0') return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

// One puts call writes the whole concatenated text and adds the final newline.
void PrintUsage() {
  std::puts(
      "usage: fanhost [--module FILE] [--wav FILE] [--seconds S] [--fps N] [--size WxH]\n"
      "               [--snapshot FILE.png] [--record FILE.png] [--record-fps N]\n"
      "               [--headless] [--options-demo] [--capture] [--capture-device NAME]\n"
      "               [--list-devices] [--interface first|current] [--profile DIR]\n"
      "               [--no-config-service] [--init-thread interface|none] [--settings-dialog]\n"
      "Plays the built-in default track unless --wav is given, in a window where there is a\n"
      "display (Space pauses, F or a double click toggles full screen, Esc or Q quits) and off\n"
      "screen otherwise or with --headless. --snapshot writes the last frame, --record (off\n"
      "screen) an animated PNG of the whole run (10 frames a second unless --record-fps).\n"
      "--options-demo clicks the visualisation a second into the track, opening its options.\n"
      "--capture listens to what the machine plays instead of playing a track: the monitor of the\n"
      "sound server's default output, following it when another output becomes the default, or\n"
      "without a sound server the default recording device; until the window closes or for\n"
      "--seconds (which off screen it needs). Space then stops listening. --capture-device NAME\n"
      "listens to that source instead; --list-devices lists the sources and the one --capture "
      "uses.\n"
      "--interface current drives the module as a current player does, through its plug-in header\n"
      "and the visualisation it registers, drawn from a thread of its own. Its core offers the\n"
      "player's common configuration, kept in fanhost.ini in the profile folder (--profile, by\n"
      "default the folder \"Profile\" beside fanhost); --no-config-service offers none, and the\n"
      "plug-in keeps its own file there. --init-thread none starts and stops the visualisation on\n"
      "a thread that never dispatches messages. --settings-dialog opens the plug-in's settings\n"
      "from the plug-in list a second into the track, as a modal dialog over the window.");
}

// Returns false with the reason in error. --help sets the literal "help" as that reason.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The next argument becomes the value whatever it looks like, so "--wav --headless" names a
    // file called "--headless".
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Sets error only when the value is missing, so the generic message at the end of the loop
    // does not replace it.
    auto needsValue = [&] {
      if (value == nullptr) error = arg + " needs a value";
      return value != nullptr;
    };
    bool ok = true;
    // Returns at once, so arguments after --help are never examined.
    if (arg == "--help" || arg == "-h") {
      error = "help";
      return false;
    } else if (arg == "--no-config-service") {
      options.configService = false;
      // Flags without a value continue, which skips the ++i that would consume the next argument.
      continue;
    } else if (arg == "--settings-dialog") {
      options.settingsDialog = true;
      continue;
    } else if (arg == "--init-thread") {
      if (!needsValue()) return false;
      const std::string name = value;
      if (name != "interface" && name != "none") {
        error = "--init-thread is interface or none, not " + name;
        return false;
      }
      options.initOnSilentThread = name == "none";
    } else if (arg == "--headless" || arg == "--options-demo" || arg == "--capture" ||
               arg == "--list-devices") {
      (arg == "--headless"       ? options.headless
       : arg == "--capture"      ? options.capture
       : arg == "--list-devices" ? options.listDevices
                                 : options.optionsDemo) = true;
      continue;
    } else if (arg == "--capture-device") {
      if (!needsValue()) return false;
      options.captureDevice = value;
      // Naming a device implies --capture.
      options.capture = true;
    } else if (arg == "--interface") {
      if (!needsValue()) return false;
      const std::string name = value;
      if (name != "first" && name != "current") {
        error = "--interface is first or current, not " + name;
        return false;
      }
      options.currentInterface = name == "current";
    } else if (arg == "--module" || arg == "--wav" || arg == "--record" || arg == "--snapshot" ||
               arg == "--profile") {
      if (!needsValue()) return false;
      // Binds to one string field, with snapshot as the last choice, so one assignment serves all
      // five flags.
      std::string& target = arg == "--module"    ? options.module
                            : arg == "--wav"     ? options.wav
                            : arg == "--record"  ? options.record
                            : arg == "--profile" ? options.profile
                                                 : options.snapshot;
      target = value;
    } else if (arg == "--record-fps") {
      // Short-circuits, so the parser never sees a null value.
      ok = needsValue() && ParseInt(value, 1, 100, options.recordFps);
    } else if (arg == "--fps") {
      ok = needsValue() && ParseInt(value, 1, 240, options.fps);
    } else if (arg == "--seconds") {
      ok = needsValue() && ParseSeconds(value, options.seconds);
    } else if (arg == "--size") {
      ok = needsValue() && ParseSize(value, options.width, options.height);
    } else {
      error = "unknown argument " + arg;
      return false;
    }
    if (!ok) {
      // error is still empty only when a parser refused a present value, so value is non-null
      // here. For example, "--fps 0" gives "bad value for --fps: 0".
      if (error.empty()) error = "bad value for " + arg + ": " + value;
      return false;
    }
    // Skips the value this flag consumed.
    ++i;
  }
  // Listing devices skips every combination check below, so "--list-devices --capture --wav x" is
  // accepted.
  if (options.listDevices) return true;
  // The checks run after the loop, so the order of flags on the line does not matter. Only the
  // first failing check is reported.
  if (options.capture && !options.wav.empty()) {
    error = "--capture and --wav exclude each other: the sound comes from one of them";
    return false;
  }
  if ((options.settingsDialog || options.initOnSilentThread) && !options.currentInterface) {
    error = "--settings-dialog and --init-thread are for --interface current";
    return false;
  }
  // seconds 0 means the whole track, which a capture does not have. Headless, nothing else ends
  // the run.
  if (options.capture && options.headless && options.seconds == 0.0) {
    error = kCaptureNeedsSeconds;
    return false;
  }
  return true;
}

}  // namespace fanhost
