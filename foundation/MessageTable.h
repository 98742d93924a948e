#pragma once
// The process-wide store of numbered message texts in English (language 0) and Japanese (language 1),
// UTF-8. Lookups never fall back to the other language: an absent number gives an empty text.
#include <cstdint>
#include <map>
#include <span>
#include <string>

class CMessageTable {
public:
    static constexpr std::int32_t kEnglish = 0;
    static constexpr std::int32_t kJapanese = 1;

    // One built-in message: its number and its two texts.
    struct CEntry {
        std::int32_t number;
        const char* english;
        const char* japanese;
    };

    static CMessageTable& Instance();

    CMessageTable() = default;
    CMessageTable(const CMessageTable&) = delete;
    CMessageTable& operator=(const CMessageTable&) = delete;

    // 0 or 1; any other index is ignored.
    void SetLanguage(std::int32_t language);
    std::int32_t Language() const { return m_language; }

    // Stores the text, replacing one already there; a language other than 0 or 1 is ignored.
    void SetMessage(std::int32_t language, std::int32_t number, const std::string& text);
    // The stored text, or the shared empty text. Valid until the entry is replaced or removed.
    const std::string& MessageOfLanguage(std::int32_t language, std::int32_t number) const;
    const std::string& Message(std::int32_t number) const;
    void RemoveMessage(std::int32_t language, std::int32_t number);
    // Empties both languages; the current language stays.
    void Clear();
    // True when every English number also has a Japanese text (an empty table too).
    bool HasAllTranslations() const;

    // The program's 36 messages, numbers 10 to 44 followed by 9.
    static std::span<const CEntry> BuiltInMessages();
    // The framework's messages 2, 4, 5 and 6.
    static std::span<const CEntry> FrameworkMessages();
    // Copies every built-in and framework message into the table, English as language 0 and
    // Japanese as 1.
    void LoadBuiltInMessages();

    // 1 when the first set of LC_ALL, LC_MESSAGES and LANG begins with "ja", else 0.
    static std::int32_t LanguageOfLocale();
    static std::int32_t LanguageOfLocaleName(const std::string& localeName);

private:
    std::map<std::int32_t, std::string>* MapOf(std::int32_t language);
    const std::map<std::int32_t, std::string>* MapOf(std::int32_t language) const;

    std::int32_t m_language = kEnglish;
    std::map<std::int32_t, std::string> m_english;
    std::map<std::int32_t, std::string> m_japanese;
};
