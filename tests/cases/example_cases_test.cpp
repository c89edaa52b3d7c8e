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
#include "support/user_locale.h"

namespace vldx::cases::store {
namespace {

class ExampleCasesTest : public testing::CaseStoreFixture {
protected:
    std::vector<std::uint32_t> records()
    {
        std::vector<std::uint32_t> all;
        auto main = open("MAIN");
        for (vldx::testing::expectOk(main->goTop()); !main->eof(); vldx::testing::expectOk(main->skip(1)))
            all.push_back(main->recNo());
        return all;
    }
    // The case of MAIN record `recno` loaded as the edit window loads it, and its deck.
    generator::DeckResult deckOf(std::uint32_t recno)
    {
        auto main = open("MAIN");
        auto c = loadCase(*main, recno);
        EXPECT_TRUE(c.isOk()) << c.status().toString();
        if (!c.isOk()) return {};
        SCOPED_TRACE(c.value().title);
        main.reset();
        return generator::generateDeck(c.value());
    }
};

TEST_F(ExampleCasesTest, EveryCaseMakesAWholeDeckWithoutAMessage)
{
    EXPECT_EQ(records().size(), 2u);
    for (const std::uint32_t recno : records()) {
        SCOPED_TRACE(recno);
        const generator::DeckResult deck = deckOf(recno);
        EXPECT_FALSE(deck.stopped);
        EXPECT_TRUE(deck.notices.empty()) << ::testing::PrintToString(deck.notices);
        ASSERT_FALSE(deck.lines.empty());
        EXPECT_EQ(text::trimRight(deck.lines.back()), "EOI");
    }
}

// The user's locale, which the window layer takes up at start, changes no
// byte of an example case's deck.
TEST_F(ExampleCasesTest, EveryLocaleMakesTheSameDecks)
{
    std::vector<std::vector<std::string>> plain;
    for (const std::uint32_t recno : records()) plain.push_back(deckOf(recno).lines);
    for (const vldx::testing::LocaleName& l : vldx::testing::userLocales()) {
        vldx::testing::UserLocale user(l.name, l.charmap);
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const generator::DeckResult deck = deckOf(records()[i]);
            EXPECT_EQ(deck.lines, plain[i]) << l.name << "." << l.charmap << ", case " << i + 1;
        }
    }
}

}  // namespace
}  // namespace vldx::cases::store
