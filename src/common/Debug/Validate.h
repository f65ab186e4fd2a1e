#pragma once
// The validation idiom: when the condition is false, a tValidationFailed with the
// condition's text, file and line is reported to the error log and the code goes on
// with the next statement, as if the condition had held. The _AT forms report a given
// source name and line in place of this file's, for the sites whose location is fixed.
#include "common/Debug/SourceFile.h"

namespace nException {

// Reports one failed validation; never throws.
void ReportFailedValidation(const char* condition, const char* file, int line) noexcept;

}  // namespace nException

#define QV_VALIDATE_TEXT_AT(condition, text, source, line)                                                             \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::nException::ReportFailedValidation((text), (source), (line));                                            \
    } while (false)

#define QV_VALIDATE_TEXT(condition, text) QV_VALIDATE_TEXT_AT(condition, text, QV_SOURCE_FILE, __LINE__)
#define QV_VALIDATE(condition) QV_VALIDATE_TEXT(condition, #condition)
#define QV_VALIDATE_AT(condition, source, line) QV_VALIDATE_TEXT_AT(condition, #condition, source, line)
