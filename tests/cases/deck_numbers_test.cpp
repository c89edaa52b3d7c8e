// What the deck counts as a number the calculation engine can read.

#include "cases/generator/deck_numbers.h"

#include <gtest/gtest.h>

namespace vldx::cases::generator {
namespace {

// The engine reads as a FORTRAN-style reader does: a D exponent, a lower-case
// letter and an exponent of a sign alone are numbers to it.
TEST(DeckNumbersTest, WhatTheEngineReadsIsANumberAndNothingElse)
{
    const struct {
        const char* value;
        bool reads;
    } shapes[] = {
        {"0", true},
        {"12", true},
        {"-1", true},
        {"+7", true},
        {"0.90", true},
        {".5", true},
        {"5.", true},
        {"1.0E-07", true},
        {"1E5", true},
        {"1.2e+04", true},
        {"1.5D+03", true},
        {"1.5d3", true},
        {"1.0D-07", true},
        {"1.5+3", true},
        {"1.5-03", true},
        {"1-5", true},
        {"-.5D-2", true},
        {" 42", true},
        {"42 ", true},
        {"", false},
        {"  ", false},
        {"1,5", false},
        {"\t70", false},
        {"70\t", false},
        {"1.2.3", false},
        {"E5", false},
        {"D5", false},
        {"1E", false},
        {"1D+", false},
        {"1.5+", false},
        {"1.5+-3", false},
        {"1.5DE3", false},
        {"1.5E3.0", false},
        {"1.5E3+2", false},
        {"1.5 E3", false},
        {"1.5Q3", false},
        {"-", false},
        {".", false},
        {"+-1", false},
        {"1 2", false},
        {"0x10", false},
        {"12O", false},
        {"R", false},
        {"INF", false},
        {"3*1.0", false},
        {"\xA0"
         "5",
         false},
    };
    for (const auto& s : shapes) EXPECT_EQ(readsAsNumber(s.value), s.reads) << "[" << s.value << "]";
}

}  // namespace
}  // namespace vldx::cases::generator
