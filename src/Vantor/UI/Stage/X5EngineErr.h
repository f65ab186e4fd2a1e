#pragma once
// tX5EngineErr: what the framework throws for cast, surface, font and string failures:
// a message and a 16-bit code. FromKey takes the message from the UI string table
// (UIStrings.h: "???" while there is none) with code 1.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tX5EngineErr {
public:
    tX5EngineErr(const char* text, uint16_t code) : fMessage(text), fCode(code) {}
    tX5EngineErr(const tString& text, uint16_t code) : fMessage(text), fCode(code) {}

    // The error of a key such as "tX5Error_X5SURFACE_Alloc".
    static tX5EngineErr FromKey(const char* key);

    const tString& mGetMessage() const { return fMessage; }
    uint16_t mGetCode() const { return fCode; }

private:
    tString fMessage;
    uint16_t fCode;
};
