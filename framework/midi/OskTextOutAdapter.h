#pragma once
// Lets the MIDI library's messages dump into a framework text output.
#include <string>

#include "framework/core/OskTextOut.h"
#include "midi/Message.h"

class COskTextOutAdapter : public ML::ITextOut {
public:
    explicit COskTextOutAdapter(COskTextOut& out) : m_out(out) {}
    void Write(const std::string& text) override { m_out.Write(text); }

private:
    COskTextOut& m_out;
};
