/*
 * Runs the base file round trip and keeps its result, then shows each built-in message in both
 * languages until the user answers other than OK.
 */
#include "domain/DomainTest.h"

#include "domain/Messages.h"

#include "foundation/MessageTable.h"
#include "framework/core/OskTextOut.h"

bool CDomainTest::RunFileRoundTrip(CSong& song) {
    const bool same = CQMTest::RunFileRoundTrip(song);
    const CMessageTable& table = CMessageTable::Instance();
    m_shown = 0;
    for (const auto& entry : CMessageTable::BuiltInMessages()) {
        const std::string text = table.MessageOfLanguage(CMessageTable::kJapanese, entry.number) + "\n\n" +
                                 table.MessageOfLanguage(CMessageTable::kEnglish, entry.number);
        // Counted before asking, so a cancelled box is included in ShownMessages.
        ++m_shown;
        if (AskText(kAskOkCancel, text, kIconQuestion) != COskTextOut::kAnswerOk)
            break;
    }
    return same;
}
