/*
 * Keeps two ordered maps from message number to UTF-8 text, one per language, and finds the right
 * one through MapOf. Every setter, lookup and remover goes through MapOf, so an index other than
 * kEnglish or kJapanese is either ignored or answered with the shared empty text. The built-in and
 * framework tables are compile-time arrays of a number and two texts. LoadBuiltInMessages copies
 * them into both maps, replacing any text already stored under the same number. The current
 * language, set by SetLanguage (for example from LanguageOfLocale), only decides which map Message
 * reads.
 */
#include "foundation/MessageTable.h"

#include <cstdlib>

namespace {

// Numbers 10 to 49, then 9 (the manual's path below the program folder).
constexpr CMessageTable::CEntry kBuiltInMessages[] = {
    {10, "OK to execute?", "実行してもよろしいですか？"},
    {11, "Data not saved will be lost. OK to execute?",
     "保存されていないデータは破棄されます。実行してもよろしいですか？"},
    {12, "Data not saved will be lost. OK to quit anyway?",
     "保存されていないデータは破棄されます。終了してよろしいですか？"},
    {13, "Data not saved will be lost. OK to load the song?",
     "保存されていないデータは破棄されます。ソングを読み込みますか？"},
    {14, "The song is write protected. OK to overwrite?", "ソングがプロテクトされています。上書きしますか？"},
    {15, "Overwriting will destroy the original data. OK to continue?",
     "上書きすると、元のデータは失われます。それでもよろしいですか？"},
    {16, "OK to discard the data being edited?", "編集中のデータを破棄してもよろしいですか？"},
    {17, "You won't be able to save your edits unless a song has been loaded first.",
     "ソングを読み込まないとデータを保存することができません。"},
    {18, "The operation could not be completed.", "失敗しました。"},
    {19,
     "The SMF could not be imported.\nSMF data in the following formats can be imported.\n- Format: 0 or "
     "1\n- Number of measures: 999 or fewer\n- Drum sounds: 4,999 or fewer\n",
     "SMF のインポートに失敗しました。\n取り込み可能な SMF は以下の通りです。\n・フォーマット：0 または "
     "1\n・小節数：999 以下\n・ドラム音：4,999 以下\n"},
    {20,
     "The tone load operation failed.\nMake sure that the media is not write protected, and that there is "
     "sufficient free space.\nWave data in the following formats can be imported.\n- File format: WAV or "
     "AIFF (Only uncompressed PCM data is supported)\n- Channel: 1 (mono) or 2 (stereo)\n- Bits: 8 or 16\n- "
     "Sampling Rate: 44.1 kHz\n- Length: 100 ms or more (total of approximately 13 seconds or less per drum "
     "kit)\n",
     "トーン・ロードに失敗しました。\nメディアが書き込み禁止になっていないか、空き容量があるか確認してくださ"
     "い。\n取り込み可能な WAV/AIFF ファイルは以下の通りです。\n・ファイル形式：WAV または AIFF 形式 "
     "(非圧縮PCMのみ対応)\n・チャンネル数：1 (モノ) または 2 (ステレオ)\n・ビット数：8 または "
     "16\n・サンプリング周波数：44.1 kHz\n・長さ：100 ms 以上 (1ドラム・キットにつき合計で約 13 秒以下)\n"},
    {21,
     "Tone Copy failed.\nThe maximum that can be copied using Tone Copy is a total of approx. 13 seconds per "
     "drum kit.",
     "トーン・コピーに失敗しました。\nトーン・コピーできるのは、1ドラム・キットにつき合計で最大約13秒までです"
     "。"},
    {22, "The file could not be loaded.", "ファイルを読み込めませんでした。"},
    {23,
     "The file could not be saved. \nMake sure that the media is not write protected, and that there is "
     "sufficient free space.",
     "ファイルを保存できませんでした。\nメディアが書き込み禁止になっていないか、空き容量があるか確認してくだ"
     "さい。"},
    {24,
     "Only numerical values and values starting with 'P' (Preset Pattern) or 'S' (Song Pattern) can be "
     "input.",
     "入力できるのは数値または、'P（プリセット・パターン）'もしくは'S（ソング・パターン）'"
     "から始まる数値のみです。"},
    {25, "An out-of-range value was entered.", "範囲外の値が入力されました。"},
    {26, "No song has been loaded.", "ソングが読み込まれていません。"},
    {27, "The song list could not be loaded.", "ソング・リストの読み込みに失敗しました。"},
    {28, "Not connected to the QM-530.", "QM-530に接続されていません。"},
    {29, "Could not connect to the QM-530.", "QM-530に接続できません。"},
    {30, "Multiple connections are available. Use the [CONNECT] button to select one.",
     "複数の接続先があります。[CONNECT]ボタンで選んでください。"},
    {31, "Specify a name.", "名前を付けてください。"},
    {32, "For the final pattern, the highest-numbered starting measure that can be set is 999.",
     "最後のパターンに設定できる開始小節は、最大で999です。"},
    {33, "Up to 50 patterns can be handled.", "登録できるパターンの数は50までです。"},
    {34, "Too many drum sounds.\nDelete any unneeded song patterns.",
     "ドラム音の数が多すぎます。\n不要なソング・パターンを消去してください。"},
    {35, "Too many drum sounds.", "ドラム音の数が多すぎます。"},
    {36, "The audio device cannot be used.", "オーディオ・デバイスが使用できません。"},
    {37, "Delete", "削除"},
    {38, "Insert", "挿入"},
    {39, "Add", "追加"},
    {40, "The card was removed. Your unsaved edits are kept in the editor: connect the card again to write them.",
     "カードが取り外されました。保存していない編集内容はエディターに残っています。書き込むには、カードをもう一度接続してください。"},
    {41,
     "The card's current song was read instead. Pads and steps of your edits that use tones or patterns of "
     "another song are not written until you set them again in this song.",
     "代わりにカードのカレント・ソングを読み込みました。ほかのソングのトーンやパターンを使うパッドとステップは、このソングで"
     "設定し直すまで書き込めません。"},
    {42,
     "The drum kit was not written: some pads play song tones of another song, not of this song.\nLoad or copy "
     "tones onto these pads, clear their tones, or select the kit again from this song, and write again.\nPads "
     "(note numbers):",
     "ドラム・キットは書き込まれませんでした。このソングではなく、ほかのソングのトーンを使っているパッドがあります。\n"
     "これらのパッドにトーンをロードまたはコピーするか、トーンを外すか、このソングからキットを選び直してから、もう一度書き込んで"
     "ください。\nパッド (ノート・ナンバー)："},
    {43,
     "The arrangement was not written: some steps play song patterns of another song, not of this song.\nChoose "
     "the patterns of these steps again, or select the arrangement again from this song, and write again.\nSteps "
     "(starting measures):",
     "アレンジは書き込まれませんでした。このソングではなく、ほかのソングのパターンを使っているステップがあります。\n"
     "これらのステップのパターンを選び直すか、このソングからアレンジを選び直してから、もう一度書き込んでください。\n"
     "ステップ (開始小節)："},
    {44,
     "The card's current song could not be read, so the card was not connected. Your unsaved edits are still kept "
     "in the editor: connect a card again to write them.",
     "カードのカレント・ソングを読み込めなかったため、接続しませんでした。保存していない編集内容はエディターに残っています。"
     "書き込むには、カードをもう一度接続してください。"},
    {45,
     "The arrangement was not written: its drum kit is a song kit of another song, not of this song.\nSelect the "
     "arrangement's drum kit again in this song, or select the arrangement again from this song, and write again.",
     "アレンジは書き込まれませんでした。アレンジのドラム・キットが、このソングではなく、ほかのソングのソング・キットです。\n"
     "このソングでアレンジのドラム・キットを選び直すか、このソングからアレンジを選び直してから、もう一度書き込んでください。"},
    {46, "The song your kept edits came from is not on this card.",
     "保持している編集内容のもとのソングは、このカードにありません。"},
    {47,
     "A song of the same folder and name as the one your kept edits came from is on this card, but tone, pattern "
     "or kit files that your edits use differ there.",
     "保持している編集内容のもとのソングと同じフォルダーと名前のソングがこのカードにありますが、編集内容が使うトーン、"
     "パターン、キットのファイルが異なります。"},
    {48, "The song your kept edits came from is on this card but could not be read.",
     "保持している編集内容のもとのソングはこのカードにありますが、読み込めませんでした。"},
    {49,
     "It is the card's current song, so no other song was read and the card was not connected. Your unsaved edits "
     "are still kept in the editor: connect a card again to write them.",
     "そのソングはカードのカレント・ソングなので、ほかのソングは読み込まず、接続しませんでした。保存していない編集内容は"
     "エディターに残っています。書き込むには、カードをもう一度接続してください。"},
    {9, "Manual/QM-530RhythmEditorManualE.pdf", "Manual/QM-530RhythmEditorManualJ.pdf"},
};

// The framework's own failures: 2 the device did not answer a request, 4 and 5 a data file could not
// be loaded or saved, 6 the progress text while many views are brought up to date.
constexpr CMessageTable::CEntry kFrameworkMessages[] = {
    {2, "The device did not respond. Check the MIDI connection and try again.",
     "機器から応答がありません。MIDI の接続を確認して、もう一度実行してください。"},
    {4, "The data file could not be loaded. It is damaged or belongs to other data.",
     "データ・ファイルを読み込めませんでした。ファイルが壊れているか、別のデータのファイルです。"},
    {5, "The data file could not be saved. The previous file has been kept.",
     "データ・ファイルを保存できませんでした。以前のファイルはそのまま残っています。"},
    {6, "Updating the display...", "表示を更新しています..."},
};

// A function-local static, so lookups that find nothing can still return a reference. It lives
// until the process ends and is the same object for every miss in either language, so callers may
// keep the reference.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace

// Built on the first call, and empty until LoadBuiltInMessages or SetMessage fills it. The
// constructor stays public, so separate tables can also be made apart from this shared one.
CMessageTable& CMessageTable::Instance() {
    static CMessageTable table;
    return table;
}

// Language 0 gives m_english, 1 gives m_japanese, and anything else gives null, which every caller
// treats as a request to do nothing.
std::map<std::int32_t, std::string>* CMessageTable::MapOf(std::int32_t language) {
    return language == kEnglish ? &m_english : language == kJapanese ? &m_japanese : nullptr;
}

// The const twin, used by the lookups so that a read never needs a mutable table.
const std::map<std::int32_t, std::string>* CMessageTable::MapOf(std::int32_t language) const {
    return language == kEnglish ? &m_english : language == kJapanese ? &m_japanese : nullptr;
}

// Switches only when MapOf knows the index. SetLanguage(2) therefore leaves the previous language
// in place instead of pointing Message at no map.
void CMessageTable::SetLanguage(std::int32_t language) {
    if (MapOf(language))
        m_language = language;
}

// operator[] creates the entry or assigns over the existing string, so a second call with the same
// number replaces the text in the same map node.
void CMessageTable::SetMessage(std::int32_t language, std::int32_t number, const std::string& text) {
    if (auto* map = MapOf(language))
        (*map)[number] = text;
}

// Two kinds of miss both end in EmptyText: an unknown language, and a number absent from that
// language's map. A number set only in English gives an empty text while Japanese is asked for.
// The reference points into a std::map node, so it survives other insertions. Its contents change
// if that number is set again, and it dangles once the number is removed or the table cleared.
const std::string& CMessageTable::MessageOfLanguage(std::int32_t language, std::int32_t number) const {
    const auto* map = MapOf(language);
    if (!map)
        return EmptyText();
    const auto found = map->find(number);
    return found == map->end() ? EmptyText() : found->second;
}

// Reads the current language's map. For example, with language 1 after LoadBuiltInMessages, number
// 22 returns the Japanese text of entry 22.
const std::string& CMessageTable::Message(std::int32_t number) const {
    return MessageOfLanguage(m_language, number);
}

// Erasing a number that is not stored does nothing.
void CMessageTable::RemoveMessage(std::int32_t language, std::int32_t number) {
    if (auto* map = MapOf(language))
        map->erase(number);
}

// m_language is left as it was, so after Clear every Message call returns the empty text until the
// maps are filled again.
void CMessageTable::Clear() {
    m_english.clear();
    m_japanese.clear();
}

// Checks one direction only: a Japanese number with no English text never makes this false.
bool CMessageTable::HasAllTranslations() const {
    for (const auto& [number, text] : m_english)
        if (m_japanese.find(number) == m_japanese.end())
            return false;
    return true;
}

// The array converts to a span over its whole static extent. The data lives for the whole program,
// so the span never dangles.
std::span<const CMessageTable::CEntry> CMessageTable::BuiltInMessages() {
    return kBuiltInMessages;
}

std::span<const CMessageTable::CEntry> CMessageTable::FrameworkMessages() {
    return kFrameworkMessages;
}

// Built-in entries go in first, then framework ones. Their numbers do not overlap (9 to 49 against
// 2, 4, 5 and 6). Texts already stored under these numbers are overwritten, while numbers outside
// both tables keep what was set before.
void CMessageTable::LoadBuiltInMessages() {
    for (const auto& entries : {BuiltInMessages(), FrameworkMessages()}) {
        for (const CEntry& entry : entries) {
            SetMessage(kEnglish, entry.number, entry.english);
            SetMessage(kJapanese, entry.number, entry.japanese);
        }
    }
}

// Only the first two characters are compared, case-sensitively. "ja_JP.UTF-8" and "ja" give 1;
// "JA_JP", "en_US", "j" and an empty name give 0, because their first two characters differ from
// "ja".
std::int32_t CMessageTable::LanguageOfLocaleName(const std::string& localeName) {
    return localeName.compare(0, 2, "ja") == 0 ? kJapanese : kEnglish;
}

std::int32_t CMessageTable::LanguageOfLocale() {
    // The first of these that is set and not empty names the locale of messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The variables are tried in the precedence POSIX gives message locales: LC_ALL overrides
        // LC_MESSAGES, which overrides LANG.
        const char* value = std::getenv(variable);
        // An empty value is skipped rather than taken as English. So LC_ALL="" with
        // LANG=ja_JP.UTF-8 still gives Japanese.
        if (value && *value)
            return LanguageOfLocaleName(value);
    }
    // When none of the three is set, or all are empty, the result is English, the same default as
    // m_language.
    return kEnglish;
}
