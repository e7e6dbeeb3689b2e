// Every PNG colour type decodes to 8-bit BGRA with straight alpha, with colour-management chunks
// ignored; data libpng rejects raises its message.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/imaging.h"
#include "support/image_compare.h"
#include "support/png_encode.h"

namespace vf::test {
namespace {

using platform::Pixel32;
using platform::PixelBuffer;

// The colours every RGB fixture carries, as (r, g, b, a).
struct Rgba {
  // Fields run r, g, b, a, while Pixel32 braces take b, g, r, a.
  std::uint8_t r, g, b, a;
};
// Colour i fills pixel (i % 3, i / 3) of the 3 by 2 fixtures. Alphas 0 and 4 with non-zero colour
// test straight alpha: {10, 20, 30, 0} must come back as 10, 20, 30, not zeroed by
// premultiplication.
constexpr Rgba kColours[6] = {{255, 0, 0, 255}, {0, 128, 0, 128},     {10, 20, 30, 0},
                              {1, 2, 3, 4},     {250, 251, 252, 253}, {0, 0, 0, 255}};

PixelBuffer Expected(bool withAlpha) {
  PixelBuffer pixels(3, 2);
  for (int i = 0; i < 6; ++i) {
    const Rgba c = kColours[i];
    // Red {255, 0, 0, 255} becomes {0, 0, 255, 255}. Without an alpha channel every pixel must be
    // opaque.
    pixels.At(i % 3, i / 3) = {c.b, c.g, c.r, withAlpha ? c.a : std::uint8_t{255}};
  }
  return pixels;
}

// Only size, colour type and depth are set; callers fill rows, palette and transparency.
PngFixture Fixture(PngColour colour, int bitDepth) {
  PngFixture fixture;
  fixture.width = 3;
  fixture.height = 2;
  fixture.colour = colour;
  fixture.bitDepth = bitDepth;
  return fixture;
}

// 8- or 16-bit samples; a 16-bit sample v * 257 must come out as v.
void Push(PngFixture& fixture, std::uint8_t value) {
  fixture.rows.push_back(value);
  // The byte pushed twice forms the big-endian sample, so 128 becomes 0x8080.
  if (fixture.bitDepth == 16) fixture.rows.push_back(value);
}

PngFixture RgbFixture(PngColour colour, int bitDepth) {
  PngFixture fixture = Fixture(colour, bitDepth);
  for (const Rgba& c : kColours) {
    Push(fixture, c.r);
    Push(fixture, c.g);
    Push(fixture, c.b);
    if (colour == PngColour::Rgba) Push(fixture, c.a);
  }
  return fixture;
}

// Palette entry i holds colour i and tRNS entry i its alpha, so indexes 0 to 5 must give the same
// pixels as RGBA.
PngFixture PaletteFixture() {
  PngFixture fixture = Fixture(PngColour::Palette, 8);
  for (std::uint8_t i = 0; i < 6; ++i) {
    fixture.palette.push_back({kColours[i].r, kColours[i].g, kColours[i].b});
    fixture.transparency.push_back(kColours[i].a);
    fixture.rows.push_back(i);
  }
  return fixture;
}

TEST(PngDecode, EveryColourTypeBecomesStraightBgra) {
  struct Case {
    const char* name;
    PngFixture fixture;
    PixelBuffer expected;
  };
  std::vector<Case> cases;
  cases.push_back({"rgba8", RgbFixture(PngColour::Rgba, 8), Expected(true)});
  cases.push_back({"rgba16", RgbFixture(PngColour::Rgba, 16), Expected(true)});
  cases.push_back({"rgb8", RgbFixture(PngColour::Rgb, 8), Expected(false)});
  cases.push_back({"palette_trns", PaletteFixture(), Expected(true)});

  PngFixture interlaced = RgbFixture(PngColour::Rgba, 8);
  interlaced.interlaced = true;
  // Adam7 interlacing changes only the stored order, so the expected pixels are the plain RGBA
  // ones.
  cases.push_back({"rgba8_interlaced", interlaced, Expected(true)});

  // Grey: 8 bits with alpha, and 2 bits (0, 85, 170, 255 after expansion) with a tRNS key.
  PngFixture greyAlpha = Fixture(PngColour::GreyAlpha, 8);
  PixelBuffer greyAlphaExpected(3, 2);
  for (int i = 0; i < 6; ++i) {
    // Grey steps 0 to 250 by 50 while alpha falls 255 to 55 by 40, so no pixel repeats.
    const auto grey = static_cast<std::uint8_t>(i * 50);
    const auto alpha = static_cast<std::uint8_t>(255 - i * 40);
    greyAlpha.rows.insert(greyAlpha.rows.end(), {grey, alpha});
    greyAlphaExpected.At(i % 3, i / 3) = {grey, grey, grey, alpha};
  }
  cases.push_back({"grey_alpha8", greyAlpha, greyAlphaExpected});

  PngFixture grey2 = Fixture(PngColour::Grey, 2);
  grey2.greyKey = true;
  grey2.greyKeyValue = 2;
  // Four 2-bit samples per byte, high bits first; each row's last two bits are padding.
  grey2.rows = {0b00'01'10'00, 0b11'10'01'00};  // row 0: 0 1 2, row 1: 3 2 1
  PixelBuffer grey2Expected(3, 2);
  const int levels[6] = {0, 1, 2, 3, 2, 1};
  for (int i = 0; i < 6; ++i) {
    // Multiplying by 85 spreads levels 0 to 3 over 0 to 255. The key value 2 makes pixels (2,0)
    // and (1,1) grey 170 with alpha 0.
    const auto grey = static_cast<std::uint8_t>(levels[i] * 85);
    grey2Expected.At(i % 3, i / 3) = {grey, grey, grey,
                                      static_cast<std::uint8_t>(levels[i] == 2 ? 0 : 255)};
  }
  cases.push_back({"grey2_key", grey2, grey2Expected});

  for (Case& c : cases) {
    for (const bool colourChunks : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (colourChunks ? " with gAMA, cHRM and pHYs" : ""));
      // Each fixture is encoded with and without the extra chunks against one expected buffer, so
      // those chunks must not change any pixel.
      c.fixture.colourChunks = colourChunks;
      const std::vector<std::uint8_t> bytes = EncodePng(c.fixture);
      const PixelBuffer decoded = platform::png::Decode(bytes.data(), bytes.size());
      EXPECT_TRUE(ImagesMatch(decoded, c.expected, std::string("png_") + c.name));
    }
  }
}

TEST(PngDecode, RejectedDataRaisesTheCodecsMessage) {
  // Only std::runtime_error is caught; "(no exception)" marks a decode that threw nothing.
  auto messageOf = [](const std::vector<std::uint8_t>& bytes) -> std::string {
    try {
      platform::png::Decode(bytes.data(), bytes.size());
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "(no exception)";
  };
  const std::string garbage = "this is certainly not a PNG image";
  EXPECT_EQ(messageOf({garbage.begin(), garbage.end()}), "Not a PNG file");
  EXPECT_EQ(messageOf({}), "Read beyond the end of the data");

  const std::vector<std::uint8_t> valid = EncodePng(RgbFixture(PngColour::Rgba, 8));
  // Cut inside the image data: the codec runs out of bytes.
  const std::vector<std::uint8_t> truncated(
      valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() - 20));
  EXPECT_NE(messageOf(truncated), "(no exception)");

  // A damaged checksum on the header chunk, which libpng never forgives.
  std::vector<std::uint8_t> damaged = valid;
  // 8 signature bytes, 4 length, 4 type and 13 IHDR data bytes: offset 29 is the first byte of
  // IHDR's CRC.
  damaged[8 + 4 + 4 + 13] ^= 0xFF;
  EXPECT_NE(messageOf(damaged).find("CRC"), std::string::npos) << messageOf(damaged);
}

}  // namespace
}  // namespace vf::test
