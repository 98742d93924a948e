#pragma once
// The framework's functors that move buffer contents to and from the device. The argument is a
// comma list of absolute buffer names; each is applied as a struct, else (or when that fails) as a
// value. The result is always "1"; names that match no buffer are logged.
#include <string>

#include "framework/core/OskFunctorRegistry.h"

class COskStruct;
class COskValue;

class AOskBufferFunctor : public IOskFunctor {
public:
    std::string Invoke(const std::string& argument) override;
    virtual bool ApplyToStruct(COskStruct& target) = 0;
    virtual bool ApplyToValue(COskValue& value) = 0;
};

// "SendDt1": the buffer's bytes go to the device as data sets.
class FOskSendDt1 : public AOskBufferFunctor {
public:
    bool ApplyToStruct(COskStruct& target) override;
    bool ApplyToValue(COskValue& value) override;
};

// "SendRq1": a data request for the buffer's absolute range through its root's MIDI output.
class FOskSendRq1 : public AOskBufferFunctor {
public:
    bool ApplyToStruct(COskStruct& target) override;
    bool ApplyToValue(COskValue& value) override;
};

// "RequestRq1Dt1": requests the buffer's bytes and waits for them, child struct by child struct.
class FOskRequestRq1Dt1 : public AOskBufferFunctor {
public:
    bool ApplyToStruct(COskStruct& target) override;
    bool ApplyToValue(COskValue& value) override;
};
