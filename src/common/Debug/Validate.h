#pragma once
// The validation idiom: when the condition is false, a tValidationFailed with the
// condition's text, file and line is reported to the error log and the code goes on
// with the next statement, as if the condition had held.
#include "common/Debug/SourceFile.h"

namespace nException {

// Reports one failed validation; never throws.
void ReportFailedValidation(const char* condition, const char* file, int line) noexcept;

}  // namespace nException

#define QV_VALIDATE_TEXT(condition, text)                                                 \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::nException::ReportFailedValidation((text), QV_SOURCE_FILE, __LINE__);       \
    } while (false)

#define QV_VALIDATE(condition) QV_VALIDATE_TEXT(condition, #condition)
