#pragma once
// A diagnostic that checks the device against the buffer layout: every integer value of each chosen
// struct is written to the device as its minimum, maximum and default, the struct is read back after
// each pass, and "BufferVerification.txt" in the script folder tells whether the device answered
// what was written.
#include <string>
#include <vector>

class COskStruct;
class COskTextOut;
class IOskMidiRequester;

// `names`: one absolute struct name a line. True when everything matched.
bool VerifyBuffer(const std::string& names);
// The named structs in line order; blank lines are skipped. The names not found go to `out` in one
// message and the answer is false.
bool CollectStructsForVerification(const std::string& names, std::vector<COskStruct*>& structs,
                                   COskTextOut& out);
// The children first, then the struct itself when it has values.
bool VerifyStructTree(COskStruct& target, IOskMidiRequester& requester, COskTextOut& report,
                      COskTextOut& out);
bool VerifyStruct(COskStruct& target, IOskMidiRequester& requester, COskTextOut& report, COskTextOut& out);
