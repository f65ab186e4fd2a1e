#include "common/Debug/Validate.h"

#include "common/Debug/Exception.h"

namespace nException {

void ReportFailedValidation(const char* condition, const char* file, int line) noexcept
{
    try {
        const tValidationFailed failure(condition, file, line);
        failure.Report(nullptr);
    } catch (...) {
        // Making the report failed (out of memory): nothing more to do.
    }
}

}  // namespace nException
