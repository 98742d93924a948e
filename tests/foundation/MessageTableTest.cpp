/*
 * Tests the two-language message table, which stores numbered texts for each language and returns
 * them for the current language. It also checks the built-in set of texts and the choice of
 * language from the locale variables. Each test builds its own table, except the check that
 * Instance returns one shared object. The locale test saves and restores LC_ALL, LC_MESSAGES and
 * LANG through ScopedEnvironment.
 */
#include "foundation/MessageTable.h"

#include <gtest/gtest.h>

#include <set>

#include "support/ScopedEnvironment.h"

namespace {

// A lookup uses only the current language and gives "" when that language has no text, even if the
// other language has one. Language numbers outside 0 and 1 are ignored both by SetMessage and by
// SetLanguage.
TEST(MessageTableTest, LookupNeverFallsBackToTheOtherLanguage) {
    CMessageTable table;
    EXPECT_EQ(table.Language(), 0);
    EXPECT_EQ(table.Message(99), "");
    table.SetLanguage(1);
    EXPECT_EQ(table.Message(99), "");

    table.SetMessage(0, 5, "English only");
    EXPECT_EQ(table.Message(5), "");
    EXPECT_EQ(table.MessageOfLanguage(0, 5), "English only");
    table.SetLanguage(0);
    EXPECT_EQ(table.Message(5), "English only");

    // Setting a number that already has a text replaces that text.
    table.SetMessage(0, 5, "second");
    EXPECT_EQ(table.Message(5), "second");
    table.SetMessage(7, 5, "no such language");
    EXPECT_EQ(table.MessageOfLanguage(7, 5), "");
    table.SetLanguage(2); // ignored
    EXPECT_EQ(table.Language(), 0);
}

// HasAllTranslations holds when every number with a language 0 text also has a language 1 text. An
// empty table therefore passes, and so does a number that has only a language 1 text.
TEST(MessageTableTest, TranslationsRemoveAndClear) {
    CMessageTable table;
    EXPECT_TRUE(table.HasAllTranslations());
    table.SetMessage(1, 3, "only Japanese");
    EXPECT_TRUE(table.HasAllTranslations()); // a number with only a Japanese text does not count
    table.SetMessage(0, 4, "four");
    EXPECT_FALSE(table.HasAllTranslations());
    table.SetMessage(1, 4, "yon");
    EXPECT_TRUE(table.HasAllTranslations());
    table.RemoveMessage(1, 4);
    EXPECT_FALSE(table.HasAllTranslations());
    table.RemoveMessage(1, 42); // absent: nothing happens

    table.SetLanguage(1);
    // Clear removes every text but keeps the current language.
    table.Clear();
    EXPECT_EQ(table.Language(), 1);
    EXPECT_TRUE(table.HasAllTranslations());
    EXPECT_EQ(table.MessageOfLanguage(0, 4), "");
    EXPECT_EQ(table.MessageOfLanguage(1, 3), "");
}

TEST(MessageTableTest, BuiltInMessages) {
    const auto messages = CMessageTable::BuiltInMessages();
    // There are 41 distinct numbers from 9 to 49, and 49 - 9 + 1 = 41, so the range has no gaps.
    // The list order starts at 10 and ends at 9, so it is not sorted.
    ASSERT_EQ(messages.size(), 41u);
    EXPECT_EQ(messages.front().number, 10);
    EXPECT_EQ(messages.back().number, 9);
    std::set<int> numbers;
    for (const auto& entry : messages)
        numbers.insert(entry.number);
    EXPECT_EQ(numbers.size(), 41u);
    EXPECT_EQ(*numbers.begin(), 9);
    EXPECT_EQ(*numbers.rbegin(), 49);

    CMessageTable table;
    table.LoadBuiltInMessages();
    EXPECT_TRUE(table.HasAllTranslations());
    EXPECT_EQ(table.Message(10), "OK to execute?");
    EXPECT_EQ(table.Message(9), "Manual/QM-530RhythmEditorManualE.pdf");
    EXPECT_EQ(table.Message(23),
              "The file could not be saved. \nMake sure that the media is not write protected, "
              "and that there is sufficient free space.");
    EXPECT_EQ(table.Message(39), "Add");
    table.SetLanguage(1);
    EXPECT_EQ(table.Message(26), "ソングが読み込まれていません。");
    EXPECT_EQ(table.Message(37), "削除");
    EXPECT_EQ(table.Message(9), "Manual/QM-530RhythmEditorManualJ.pdf");
    EXPECT_EQ(table.Message(34), "ドラム音の数が多すぎます。\n不要なソング・パターンを消去してください。");
    // 8 is outside the built-in range, so it gives "".
    EXPECT_EQ(table.Message(8), "");

    // Each call to Instance returns the same object.
    EXPECT_EQ(&CMessageTable::Instance(), &CMessageTable::Instance());
}

using qmtest::ScopedEnvironment;

// LC_ALL is checked first, then LC_MESSAGES, then LANG, and an empty value counts as unset. The
// language is 1 only when the deciding value starts with "ja", so "jam" gives 1 and "j" gives 0.
// "C" in LC_ALL decides 0 even though LANG is Japanese.
TEST(MessageTableTest, LanguageFromTheLocale) {
    ScopedEnvironment all("LC_ALL");
    ScopedEnvironment messages("LC_MESSAGES");
    ScopedEnvironment lang("LANG");
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int language;
    };
    const Case kCases[] = {
        {nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, "ja_JP.UTF-8", 1},
        {nullptr, nullptr, "en_US.UTF-8", 0},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", 1},
        {"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", 0}, // LC_ALL decides first
        {"", "", "ja", 1},                                // empty values are not set
        {"C", nullptr, "ja_JP", 0},
        {nullptr, nullptr, "jam", 1},
        {nullptr, nullptr, "j", 0},
    };
    // Every case sets all three variables, so no value carries over from the case before it.
    for (const auto& c : kCases) {
        all.Set(c.all);
        messages.Set(c.messages);
        lang.Set(c.lang);
        EXPECT_EQ(CMessageTable::LanguageOfLocale(), c.language)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

} // namespace
