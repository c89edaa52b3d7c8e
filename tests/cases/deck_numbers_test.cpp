// What the deck counts as a number the calculation engine can read.

#include "cases/generator/deck_numbers.h"

#include <gtest/gtest.h>

namespace vldx::cases::generator {
namespace {

TEST(DeckNumbersTest, APlainNumberIsASignDigitsAPointAndAnExponent)
{
    for (const char* number :
         {"0", "12", "-1", "+7", "0.90", ".5", "5.", "1.0E-07", "5.0E-07", "1E5", "1.2e+04", " 42", "42 ", "1.10E3"})
        EXPECT_TRUE(isPlainNumber(number)) << "[" << number << "]";
    for (const char* other : {"", "  ", "1,5", "\t70", "70\t", "1.2.3", "E5", "1E", "1E+", "-", ".", "+-1", "1 2",
                              "0x10", "12O", "1.0D-07", "R", "1-5",
                              "\xA0"
                              "5"})
        EXPECT_FALSE(isPlainNumber(other)) << "[" << other << "]";
}

}  // namespace
}  // namespace vldx::cases::generator
