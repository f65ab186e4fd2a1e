/*
 * Turns a failure code into a string-table key. The keys sit in one set shared by the whole
 * program and are handed out by reference, so the provider object itself carries no text.
 */
#include "app/LogOnFailureTexts.h"

#include "common/DataStore/CleanupGlobalPointer.h"

namespace {

// Built on first use, so that no static text depends on another's initialisation.
struct tTexts {
    tString fUnknown{"Unknown_Failure"};
    tString fNotFound{"Log_on_name_not_found"};
    tString fAlready{"Already_Logged_on"};
    tString fInvalid{"Character_name_invalid"};
};

const tTexts& Texts()
{
    // C++ initialises a function's static once, even when several threads arrive together.
    static const tTexts texts;
    return texts;
}

constinit tGlobalPointer<tLogOnFailureTexts> gProvider;
tCleanupGlobalPointer<tLogOnFailureTexts> gProviderCleanup(gProvider);

}  // namespace

tLogOnFailureTexts* tLogOnFailureTexts::Instance()
{
    return gProvider.Get();
}

const tString& tLogOnFailureTexts::UnknownFailure() const
{
    return Texts().fUnknown;
}
const tString& tLogOnFailureTexts::NameNotFound() const
{
    return Texts().fNotFound;
}
const tString& tLogOnFailureTexts::AlreadyLoggedOn() const
{
    return Texts().fAlready;
}
const tString& tLogOnFailureTexts::NameInvalid() const
{
    return Texts().fInvalid;
}

const tString& tLogOnFailureTexts::ForFailureCode(int32_t code) const
{
    switch (code) {
    case 5:
        return NameNotFound();
    case 6:
        return AlreadyLoggedOn();
    case 9:
        return NameInvalid();
    // Zero and negative codes end here too, so a caller gets a key whatever number it passes.
    default:
        return UnknownFailure();
    }
}
