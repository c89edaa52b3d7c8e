// Every case of the example database, loaded as the edit window loads it,
// makes a whole deck with no message: a warning there would be the first thing
// a newcomer meets, and would point at the example data rather than at them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_store_fixture.h"
#include "cases/generator/generate_deck.h"
#include "cases/store/case_load.h"
#include "deck_fixture.h"

namespace vldx::cases::store {
namespace {

using ExampleCasesTest = testing::CaseStoreFixture;

TEST_F(ExampleCasesTest, EveryCaseMakesAWholeDeckWithoutAMessage)
{
    std::vector<std::uint32_t> records;
    {
        auto main = open("MAIN");
        for (vldx::testing::expectOk(main->goTop()); !main->eof(); vldx::testing::expectOk(main->skip(1)))
            records.push_back(main->recNo());
    }
    EXPECT_EQ(records.size(), 2u);
    for (const std::uint32_t recno : records) {
        auto main = open("MAIN");
        auto c = loadCase(*main, recno);
        ASSERT_TRUE(c.isOk()) << c.status().toString();
        SCOPED_TRACE(c.value().title);
        main.reset();
        const generator::DeckResult deck = generator::generateDeck(c.value());
        EXPECT_FALSE(deck.stopped);
        EXPECT_TRUE(deck.notices.empty()) << ::testing::PrintToString(deck.notices);
        ASSERT_FALSE(deck.lines.empty());
        EXPECT_EQ(text::trimRight(deck.lines.back()), "EOI");
    }
}

}  // namespace
}  // namespace vldx::cases::store
