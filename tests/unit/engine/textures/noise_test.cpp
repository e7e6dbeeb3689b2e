#include "engine/textures/noise.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vf::textures::Pcg32;

// A row's draws must be the generator's single draws in turn, whatever the row's length (the four
// interleaved walks end at every remainder), and the generator must stand after them exactly where
// the single draws leave it: the embedded images and every larger texture depend on both.
TEST(Pcg32Rows, RowDrawsAreTheSingleDrawsInTurn) {
  for (const int count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 165, 1001}) {
    SCOPED_TRACE(count);
    Pcg32 single(0x0b1e55ed, 1), added(0x0b1e55ed, 1), filled(0x0b1e55ed, 1);
    std::vector<double> expectedAdded(static_cast<std::size_t>(count)),
        expectedFilled(expectedAdded);
    for (int x = 0; x < count; ++x) expectedAdded[static_cast<std::size_t>(x)] = 0.25 * x;
    std::vector<double> rowAdded = expectedAdded, rowFilled(expectedAdded.size(), 9.0);
    Pcg32 singleFill = single;
    for (double& value : expectedAdded) value += single.Symmetric() * 1.3;
    for (double& value : expectedFilled) value = singleFill.Symmetric();

    added.AddSymmetric(rowAdded.data(), count, 1.3);
    filled.FillSymmetric(rowFilled.data(), count);

    EXPECT_EQ(rowAdded, expectedAdded);
    EXPECT_EQ(rowFilled, expectedFilled);
    EXPECT_EQ(added.Next(), single.Next());
    EXPECT_EQ(filled.Next(), singleFill.Next());
  }
}

}  // namespace
