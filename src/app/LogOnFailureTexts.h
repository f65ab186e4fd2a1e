#pragma once
// The string-table keys of the messages shown when a campaign log-on or character
// set-up fails, chosen by the failure code of the server's reply; the cast name of the
// campaign news box is the message boxes' (MetaNewsTextName).
#include "Vantor/Base/String/String.h"
#include "ui/MessageBoxes.h"

#include <cstdint>

class tLogOnFailureTexts {
public:
    // Made on first use, deleted at exit.
    static tLogOnFailureTexts* Instance();

    const tString& UnknownFailure() const;
    const tString& NameNotFound() const;
    const tString& AlreadyLoggedOn() const;
    const tString& NameInvalid() const;

    // 5 name not found, 6 already logged on, 9 name invalid, any other code unknown.
    const tString& ForFailureCode(int32_t code) const;
};
