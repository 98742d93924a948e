#pragma once
// The model's file round trip, followed by every message of the message table shown in turn:
// its Japanese text, an empty line and its English text in one OK/Cancel box, until the first
// answer that is not OK. A development aid; the editor never creates it.
#include "model/QMTest.h"

class CDomainTest : public CQMTest {
public:
    using CQMTest::CQMTest;

    bool RunFileRoundTrip(CSong& song) override;
    // How many boxes the last run showed.
    int ShownMessages() const { return m_shown; }

private:
    int m_shown = 0;
};
