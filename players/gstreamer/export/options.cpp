/*
 * Turns the export's command line into TExportOptions. A first pass looks only for --help or -h. A
 * second pass walks the arguments: each --name VALUE or --name=VALUE goes to a parser that checks
 * its text is a whole decimal number within its range, and the first two bare arguments become the
 * input and the output. Fan, background and speed take their ranges from the engine's parameter
 * keys, so the checks and Usage share one source for them. Each refusal sets a one-line error and
 * returns at once, leaving any fields already parsed set.
 */
#include "players/gstreamer/export/options.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/parametrs.h"

namespace vf::fanexport {

namespace {

// The whole text as a decimal number, nothing before or after it.
std::optional<int> Number(std::string_view text) {
  // from_chars takes a leading minus but no plus or spaces: "-5" gives -5 for the range check to
  // refuse, "12px" fails because stop is not at the end, and a value too large for int fails with
  // result_out_of_range.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  if (failure != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

std::string RangeText(int least, int most) {
  return std::to_string(least) + " to " + std::to_string(most);
}

// H.264 and VP8 code 4:2:0 pictures, whose sides must be even; the largest is 8K UHD.
constexpr int kLeastSide = 16;
constexpr int kWidestSide = 7680;
constexpr int kTallestSide = 4320;
constexpr int kMostFps = 120;

bool ParseSize(std::string_view text, TExportOptions& options, std::string& error) {
  // The split is at the first 'x': "1920x1080" gives 1920 and 1080, while "1920x" and "1920x10x80"
  // fail because one side is not a whole number.
  const std::size_t cross = text.find('x');
  const std::optional<int> width =
      cross == std::string_view::npos ? std::nullopt : Number(text.substr(0, cross));
  const std::optional<int> height =
      cross == std::string_view::npos ? std::nullopt : Number(text.substr(cross + 1));
  if (!width || !height) {
    error = "--size takes WIDTHxHEIGHT, e.g. 1920x1080, not \"" + std::string(text) + "\"";
    return false;
  }
  // Both sides are checked together, so 1921x1080 is refused for its odd width and 8x8 for being
  // under 16.
  if (*width < kLeastSide || *width > kWidestSide || *height < kLeastSide ||
      *height > kTallestSide || *width % 2 != 0 || *height % 2 != 0) {
    error = "--size " + std::string(text) + " is refused: width " +
            RangeText(kLeastSide, kWidestSide) + ", height " + RangeText(kLeastSide, kTallestSide) +
            ", both even";
    return false;
  }
  options.width = *width;
  options.height = *height;
  return true;
}

// value is written only when the text passes both checks, so a refused option leaves the default
// in place.
bool ParseInRange(std::string_view name, std::string_view text, int least, int most, int& value,
                  std::string& error) {
  const std::optional<int> number = Number(text);
  if (!number) {
    error = std::string(name) + " takes a whole number, not \"" + std::string(text) + "\"";
    return false;
  }
  if (*number < least || *number > most) {
    error =
        std::string(name) + " " + std::string(text) + " is out of range: " + RangeText(least, most);
    return false;
  }
  value = *number;
  return true;
}

// The bounds come from the engine's key for the field, the same key the saved settings are clamped
// to. The optional is set only on success, so an option not given keeps the saved setting.
bool ParseParametr(std::string_view name, std::string_view text, std::int32_t TParametrs::*field,
                   std::optional<int>& value, std::string& error) {
  const TParametrKey& key = ParametrKey(field);
  int number = 0;
  if (!ParseInRange(name, text, key.Least, key.Most, number, error)) return false;
  value = number;
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, TExportOptions& options, std::string& error) {
  // Run before anything else is parsed, so "--bogus --help" still shows the usage instead of an
  // error.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      options.help = true;
      return true;
    }
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // The size check keeps a bare "--" out of this branch. It then fails as an unknown option
    // below, while a lone "-" becomes a positional argument.
    if (argument.size() > 2 && argument.starts_with("--")) {
      // --name VALUE or --name=VALUE
      std::string_view name = argument;
      std::string_view value;
      const std::size_t equals = argument.find('=');
      // With "--fps=60" the name is "--fps" and the value "60". "--fps=" gives an empty value,
      // which Number refuses.
      if (equals != std::string_view::npos) name = argument.substr(0, equals);
      if (name != "--size" && name != "--fps" && name != "--fan" && name != "--background" &&
          name != "--speed") {
        error = "unknown option " + std::string(name);
        return false;
      }
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken as the value even when it starts with a dash: "--fps -5"
        // reaches the range check as -5.
        value = argv[++i];
      } else {
        error = std::string(name) + " needs a value";
        return false;
      }
      bool parsed;
      if (name == "--size") {
        parsed = ParseSize(value, options, error);
      } else if (name == "--fps") {
        parsed = ParseInRange(name, value, 1, kMostFps, options.fps, error);
      } else if (name == "--fan") {
        parsed = ParseParametr(name, value, &TParametrs::Fan, options.fan, error);
      } else if (name == "--background") {
        parsed = ParseParametr(name, value, &TParametrs::Background, options.background, error);
      } else {
        parsed = ParseParametr(name, value, &TParametrs::Speed, options.speed, error);
      }
      if (!parsed) return false;
      continue;
    }
    if (argument.size() > 1 && argument.starts_with("-")) {
      error = "unknown option " + std::string(argument);
      return false;
    }
    // The first bare argument is the input, the second the output, and a third is refused. The
    // count still grows, but parsing stops there.
    switch (positional++) {
      case 0: options.input = argument; break;
      case 1: options.output = argument; break;
      default:
        error = "one input and one output, not more: \"" + std::string(argument) + "\"";
        return false;
    }
  }
  // Zero or one bare argument gets a message naming what is still missing.
  if (positional < 2) {
    error = positional == 0 ? "name an input audio file and an output video file"
                            : "name the output video file after the input";
    return false;
  }
  return true;
}

std::string Usage() {
  // Turns a parameter's key into its "least to most" text, so the help shows the same bounds
  // ParseParametr enforces.
  const auto range = [](std::int32_t TParametrs::*field) {
    const TParametrKey& key = ParametrKey(field);
    return RangeText(key.Least, key.Most);
  };
  return "Usage: vindelux-fan-export INPUT OUTPUT [--size WxH] [--fps N] [--fan N]\n"
         "                            [--background N] [--speed N]\n"
         "Turns an audio file into a video of the Vindelux Fan visualisation.\n"
         "\n"
         "  INPUT             any audio file GStreamer decodes\n"
         "  OUTPUT            .mp4 (H.264 and AAC), .webm (VP8 and Opus) or .mkv (H.264 and AAC)\n"
         "  --size WxH        the picture's size, even sides (1920x1080)\n"
         "  --fps N           frames a second, 1 to " +
         std::to_string(kMostFps) +
         " (30)\n"
         "  --fan N           the fan skin, " +
         range(&TParametrs::Fan) +
         "\n"
         "  --background N    the background, " +
         range(&TParametrs::Background) +
         "\n"
         "  --speed N         how fast the fans turn, " +
         range(&TParametrs::Speed) +
         "\n"
         "  --help            this text\n"
         "\n"
         "The fan, background and speed default to the settings saved from the options window.\n";
}

}  // namespace vf::fanexport
