/*
 * Checks the device's memory against the struct definitions over MIDI. VerifyBuffer requires a
 * MIDI input requester, resolves newline-separated struct names and writes a report file in the
 * script folder. For each struct holding values, three passes write each integer value's minimum,
 * maximum and then default to the device. Each pass reads the struct back and lists every value,
 * marking those that did not return. Trees are verified children first. Results go to the report
 * file, while problems found before it is opened go to the message box.
 */
#include "framework/core/OskBufferVerification.h"

#include <fstream>

#include "foundation/StringConversion.h"
#include "framework/core/OskBufferManager.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskMidiRequester.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskWaitCursor.h"

namespace {

const char* const kReportFile = "BufferVerification.txt";
// Spelled as the report has always spelled them.
const char* const kPassLabels[3] = {"mininum", "maximun", "default"};

std::int32_t PassValue(const COskValueDefinition& definition, int pass) {
    return pass == 0 ? definition.minimum : pass == 1 ? definition.maximum : definition.defaultValue;
}

// Only values of kind 0 with a definition are set and compared; the others are still transmitted
// and listed, without a check.
bool IsInteger(const COskValue& value) {
    return value.ValueKind() == 0 && value.Definition();
}

// To the message-box channel; dropped when there is none.
void Show(const std::string& text) {
    if (COskTextOut* box = OskFramework().MessageOut())
        box->Write(text);
}

} // namespace

bool CollectStructsForVerification(const std::string& names, std::vector<COskStruct*>& structs,
                                   COskTextOut& out) {
    COskBufferManager* manager = GetBufferManager();
    std::string errors;
    std::size_t from = 0;
    // Using <= lets a last line without a newline count. "A\nB" yields A and then B, while a
    // trailing newline yields an empty line that is skipped.
    while (from <= names.size()) {
        std::size_t end = names.find('\n', from);
        if (end == std::string::npos)
            end = names.size();
        const std::string line = U::Trimmed(names.substr(from, end - from));
        from = end + 1;
        if (line.empty())
            continue;
        COskStruct* found = nullptr;
        // Every name is tried before reporting, so the error text lists all undefined names. With
        // no current manager, every name counts as undefined.
        if (manager && manager->FindStruct(line, found))
            structs.push_back(found);
        else
            errors += "Struct " + line + " is not defined.\n";
    }
    if (!errors.empty()) {
        out.Write(errors);
        return false;
    }
    return true;
}

bool VerifyStruct(COskStruct& target, IOskMidiRequester& requester, COskTextOut& report, COskTextOut&) {
    std::vector<COskValue>* values = target.ChildValues();
    if (!values)
        return true;
    const std::string name = target.AbsoluteName();
    report.Printf("struct: %s:\n", name.c_str());
    report.Indent(4);
    bool ok = true;
    for (int pass = 0; pass < 3; ++pass) {
        for (COskValue& value : *values) {
            // For example, with minimum 0 and maximum 127, pass 0 sends 0 and then sets 127
            // locally, so reading 0 after the request shows the device returned the value that was
            // sent.
            if (IsInteger(value))
                value.SetInteger(PassValue(*value.Definition(), pass));
            value.Transmit();
            // Only the device's answer can bring the pass's value back.
            if (IsInteger(value))
                value.SetInteger(PassValue(*value.Definition(), (pass + 1) % 3));
        }
        const COskAddressRange range = target.AbsoluteAddressRange();
        // A failed read is reported, but the values are still listed and compared.
        if (!requester.Read(range.start, static_cast<std::int32_t>(range.Size()))) {
            report.Printf("error: Unable to read struct %s.\n", name.c_str());
            ok = false;
        }
        for (COskValue& value : *values) {
            report.Printf("%s value: %s: ", kPassLabels[pass], value.AbsoluteName().c_str());
            if (IsInteger(value) && value.GetInteger() != PassValue(*value.Definition(), pass)) {
                report.Printf("ERROR: Unmatched.");
                ok = false;
            }
            report.Printf("\n");
        }
    }
    report.Indent(-4);
    return ok;
}

bool VerifyStructTree(COskStruct& target, IOskMidiRequester& requester, COskTextOut& report,
                      COskTextOut& out) {
    bool ok = true;
    // Children come first, and ok is placed last in the expression so every child is verified even
    // after one fails.
    if (COskStructList* children = target.ChildStructs()) {
        for (auto& child : *children)
            ok = VerifyStructTree(*child, requester, report, out) && ok;
    }
    // A failure in this struct's own check answers false directly.
    if (target.ChildValues() && !VerifyStruct(target, requester, report, out))
        return false;
    return ok;
}

bool VerifyBuffer(const std::string& names) {
    COskWaitCursor wait;
    bool hasInput = false;
    IOskMidiRequester* requester = OskFramework().MidiManager().FirstInputRequester(hasInput);
    if (!hasInput) {
        Show("There is no MIDI input.\n");
        return false;
    }
    if (!requester) {
        Show("MIDI requester is not set to MIDI input.\n");
        return false;
    }
    COskTextOutStringStream errors;
    std::vector<COskStruct*> structs;
    if (!CollectStructsForVerification(names, structs, errors)) {
        Show(errors.Text());
        return false;
    }
    // Opened with truncation, so each run replaces the previous report.
    std::ofstream file(OskFramework().ScriptFolder() + kReportFile, std::ios::trunc);
    if (!file) {
        Show("Unable to open buffer verification file.\n");
        return false;
    }
    COskTextOutFStream report(file);
    COskTextOutStringStream unused;
    bool ok = true;
    for (COskStruct* target : structs)
        ok = VerifyStructTree(*target, *requester, report, unused) && ok;
    file.close();
    // Closing flushes the report, so a write error shows up here.
    if (file.fail()) {
        Show("Unable to close buffer verification file.\n");
        return false;
    }
    return ok;
}
