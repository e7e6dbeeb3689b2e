// The engine's picture depends on what it is fed alone: levels, size, parameters and ticks, never
// on who ticks it or when.
#include "engine/fan_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/frame_clock.h"
#include "platform/pixel_buffer.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "support/pump.h"

namespace vf {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 200;
constexpr int kTicks = 300;

// A track of sorts: the left channel swells and fades, the right one beats.
std::int32_t LevelL(int tick) { return (tick * 7) % 256; }
std::int32_t LevelR(int tick) { return tick % 20 < 10 ? 240 : 30; }

// One tick as every driver here gives it: the levels heard in its period, then the tick.
void Feed(TFanEngine& engine, int tick) {
  engine.TakeLevels(LevelL(tick), LevelR(tick));
  engine.Tick();
}

struct Drawn {
  platform::Surface surface;
  TFanEngine engine;
  Drawn() {
    surface.SetSize(kWidth, kHeight);
    engine.SetParametrs({20, 0, 0});
    engine.SetSize(kWidth, kHeight);
    engine.MakeScene();
  }
  platform::PixelBuffer Picture() {
    engine.DrawTo(surface.DC());
    return platform::ReadPixels(surface.DC(), 0, 0, kWidth, kHeight);
  }
};

bool SamePixels(const platform::PixelBuffer& a, const platform::PixelBuffer& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.Width()) * 4) != 0) return false;
  return true;
}

TEST(FanEngine, TwoEnginesFedAlikePaintAlike) {
  Drawn one, two;
  const platform::PixelBuffer first = one.Picture();
  bool turned = false;
  for (int tick = 0; tick < kTicks; ++tick) {
    Feed(one.engine, tick);
    Feed(two.engine, tick);
    if (tick % 50 == 49) {
      const platform::PixelBuffer a = one.Picture();
      ASSERT_TRUE(SamePixels(a, two.Picture())) << "the pictures part at tick " << tick;
      turned = turned || !SamePixels(a, first);
    }
  }
  // Pictures that never changed would agree for nothing.
  EXPECT_TRUE(turned) << "the fans never turned";
  EXPECT_NE(Load(one.engine.Animation().Frame1), Load(one.engine.Animation().Frame2));
}

TEST(FanEngine, EnginesKeepTheirOwnClocks) {
  Drawn fed, idle;
  for (int tick = 0; tick < 60; ++tick) Feed(fed.engine, tick);
  EXPECT_NE(Load(fed.engine.Animation().Frame1), 0);
  EXPECT_EQ(Load(idle.engine.Animation().Frame1), 0);
  EXPECT_EQ(Load(idle.engine.Animation().LevelHistoryL[kLevelHistoryLength - 1]), 0);
}

// A turn changes the picture inside the fans' squares alone: all a view must show anew.
TEST(FanEngine, ATurnChangesOnlyTheFansSquares) {
  Drawn drawn;
  const TFanEngine::TFanSquares kept = drawn.engine.FanSquares();
  const std::span<const platform::Rect> squares = kept.View();
  ASSERT_EQ(squares.size(), 2u);
  const platform::PixelBuffer before = drawn.Picture();
  for (int tick = 0; tick < 40; ++tick) Feed(drawn.engine, tick);
  const platform::PixelBuffer after = drawn.Picture();
  int changed = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (std::memcmp(&before.At(x, y), &after.At(x, y), sizeof(platform::Pixel32)) == 0) continue;
      ++changed;
      const bool inside = std::any_of(squares.begin(), squares.end(), [&](const platform::Rect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      });
      if (!inside) ++outside;
    }
  }
  EXPECT_GT(changed, 0) << "the fans never turned";
  EXPECT_EQ(outside, 0) << "pixels changed outside the fans' squares";
}

// A real 30 ms timer of the calling thread drives one engine, a loop the other: at the same tick
// count they paint the same picture.
struct TimerDriven {
  Drawn drawn;
  int ticks = 0;
  platform::TimerId timer = 0;
  static void Tick(void* context, platform::TimerId id) {
    auto& self = *static_cast<TimerDriven*>(context);
    if (self.ticks == kTicks) return;
    Feed(self.drawn.engine, self.ticks++);
    if (self.ticks == kTicks) platform::KillTimer(id);
  }
};

TEST(FanEngine, ATimerAndALoopPaintTheSameAtTheSameTick) {
  Drawn looped;
  for (int tick = 0; tick < kTicks; ++tick) Feed(looped.engine, tick);

  TimerDriven timed;
  timed.timer = platform::SetTimer(kFrameClockIntervalMs, &TimerDriven::Tick, &timed);
  ASSERT_NE(timed.timer, 0u);
  ASSERT_TRUE(vf::test::PumpUntil([&] { return timed.ticks == kTicks; }, std::chrono::seconds(60)))
      << "the timer ticked " << timed.ticks << " times";
  EXPECT_TRUE(SamePixels(looped.Picture(), timed.drawn.Picture()));
}

}  // namespace
}  // namespace vf
