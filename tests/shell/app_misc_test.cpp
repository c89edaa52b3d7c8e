/*
 * Checks the shell's small helpers against fixed expected values: numbers spelled in words and the
 * parts that build them, fraction digits, tokens split on delimiters, joined names, window
 * centring and screen size, the message-loop yield, and box overlap. Each test calls the helpers
 * directly; the placement test also uses real Qt widgets, the primary screen and a timer.
 */
#include "shell/app_misc.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "shell/window_placement.h"

namespace vldx::shell {
namespace {

TEST(AppMiscTest, WholeNumbersInWords)
{
  // Thousand groups are joined by ", ", and a group under a hundred that follows a larger one
  // takes "and ": 1005 gives "One Thousand, and Five ".
  const std::pair<double, const char*> cases[] = {
      {0, ""},
      {5, "Five "},
      {15, "Fifteen "},
      {20, "Twenty "},
      {45, "Forty-Five "},
      {100, "One Hundred "},
      {105, "One Hundred and Five "},
      {1000, "One Thousand"},
      {1005, "One Thousand, and Five "},
      {1100, "One Thousand, One Hundred "},
      {1234, "One Thousand, Two Hundred and Thirty-Four "},
      {100100, "One Hundred Thousand, One Hundred "},
      {1001000, "One Million, One Thousand"},
      {1000001, "One Million, and One "},
      {2147483647,
       "Two Billion, One Hundred and Forty-Seven Million, Four Hundred and Eighty-Three Thousand, Six Hundred "
       "and Forty-Seven "},
  };
  for (const auto& [number, words] : cases) EXPECT_EQ(cWhole(number), words) << number;
  // The tables have no minus sign: the words of the magnitude follow "Minus ".
  EXPECT_EQ(cWhole(-5), "Minus Five ");
  EXPECT_EQ(cWhole(-1005), "Minus One Thousand, and Five ");
  EXPECT_EQ(cWhole(-2147483648.0), "Minus Two Billion, One Hundred and Forty-Seven Million, Four Hundred and "
                                   "Eighty-Three Thousand, Six Hundred and Forty-Eight ");
  // The second argument is a width: the words are padded with spaces to 10 characters, or cut to
  // 2.
  EXPECT_EQ(cWhole(5, 10), "Five      ");
  EXPECT_EQ(cWhole(5, 2), "Fi");
}

TEST(AppMiscTest, WordParts)
{
  // Leading zeros are ignored, and a zero gives empty text.
  EXPECT_EQ(cOnesOrTeens("07"), "Seven ");
  EXPECT_EQ(cOnesOrTeens("0"), "");
  EXPECT_EQ(cTens("9"), "Ninety ");
  EXPECT_EQ(cThreeDigit("000", true), "");
  // With the flag set, a group below a hundred is preceded by "and ".
  EXPECT_EQ(cThreeDigit("7", true), "and Seven ");
  EXPECT_EQ(cThreeDigit("310", false), "Three Hundred and Ten ");
}

TEST(AppMiscTest, DecimalFractionAsDigits)
{
  // The fraction shows as a right-aligned number of the given width: 0.0625 times 100 is 6.25,
  // which shows as " 6".
  EXPECT_EQ(cDecimal(12.25, 2), "25");
  EXPECT_EQ(cDecimal(12.0625, 2), " 6");
  EXPECT_EQ(cDecimal(12.5, 2), "50");
  EXPECT_EQ(cDecimal(0.29, 2), "29");  // 28.999... as a binary product
}

TEST(AppMiscTest, Tokens)
{
  // A run of delimiters counts as one, so "a,,b" has two tokens. An index past the last token
  // gives empty text, and 0 is read as 1.
  const std::tuple<const char*, long, const char*, const char*> cases[] = {
      {"a,,b", 1, ",", "a"}, {"a,,b", 2, ",", "b"}, {"a,,b", 3, ",", ""},
      {"a,,b", 0, ",", "a"}, {"", 1, ",", ""},      {" one two ", 2, " ", "two"},
  };
  for (const auto& [text, n, delimiters, token] : cases) EXPECT_EQ(getToken(text, n, delimiters), token) << text << n;
  EXPECT_EQ(tokenCount("a,,b", ","), 2);
  EXPECT_EQ(tokenCount("", ","), 0);
  EXPECT_EQ(tokenCount(",,", ","), 0);
  // With no delimiters, the whole text is one token.
  EXPECT_EQ(tokenCount("a b", ""), 1);
}

TEST(AppMiscTest, FullNameAndPlacement)
{
  EXPECT_EQ(fullName("  Ann ", " Lee  "), "Ann Lee");
  EXPECT_EQ(fullName("", " Lee"), " Lee");
  // (301-100)/2 is 100 once the half pixel is dropped, and (200-50)/2 is 75. A window one pixel
  // wider than its outer gets x -1.
  EXPECT_EQ(centerWinOrigin(ui::Dimension{100, 50}, ui::Dimension{301, 200}), (ui::Point{100, 75}));
  EXPECT_EQ(centerWinOrigin(ui::Dimension{101, 50}, ui::Dimension{100, 50}), (ui::Point{-1, 0}));
  yieldMessageLoop();  // returns at once with nothing waiting

  QWidget window, outer;
  window.resize(100, 50);
  outer.resize(301, 200);
  EXPECT_EQ(centerWinOrigin(window, outer), (ui::Point{100, 75}));
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(fullWinSize(), (ui::Dimension{screen.width(), screen.height()}));
  bool ran = false;
  // A zero-delay timer fires only when events are processed, so ran turning true shows that the
  // yield handled pending events.
  QTimer::singleShot(0, [&ran] { ran = true; });
  yieldMessageLoop(&window);
  EXPECT_TRUE(ran);
}

TEST(AppMiscTest, BoxesOverlapAndIntersect)
{
  // A box is an origin and a size. A box that starts where another ends only touches it, and their
  // intersection is a zero box; the corner box shares a 1 by 1 square at (9,9).
  const ui::BoundingBox a{{0, 0}, {10, 10}};
  const ui::BoundingBox touching{{10, 0}, {10, 10}};
  const ui::BoundingBox corner{{9, 9}, {10, 10}};
  EXPECT_FALSE(overlap(a, touching));
  EXPECT_EQ(intersect(a, touching), (ui::BoundingBox{{0, 0}, {0, 0}}));
  EXPECT_TRUE(overlap(a, corner));
  EXPECT_EQ(intersect(a, corner), (ui::BoundingBox{{9, 9}, {1, 1}}));
}

}  // namespace
}  // namespace vldx::shell
