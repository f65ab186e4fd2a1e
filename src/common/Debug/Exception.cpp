/*
 * Carries the details of an error and writes them to the error log stream. Report first calls
 * Print for the heading, description and location, then ReportDetails, and then ends the message.
 * tValidationFailed adds its condition and ends the message before it calls ReportDetails. The
 * message text is copied, while file, container, function and condition are kept as plain pointers
 * that must outlive the exception.
 */
#include "common/Debug/Exception.h"

#include "common/Log/LogStream.h"

namespace nException {

// Null texts become empty ones, because a std::string cannot be built from a null pointer.
tBaseException::tBaseException(const char* message, const char* file, int line)
    : fMessage(message != nullptr ? message : ""),
      fFile(file != nullptr ? file : ""),
      fLine(static_cast<uint32_t>(line))
{
}

tBaseException::~tBaseException() = default;

const char* tBaseException::what() const noexcept
{
    return fMessage.c_str();
}

void tBaseException::Print(const char* heading) const
{
    std::ostream& out = nLog::ErrorStream;
    out << (heading != nullptr ? heading : "Unknown Error") << "\n";
    // The virtual getters are used here, so a derived class can change what is printed.
    out << "Exception: " << GetDescription() << " in "
        << "\n";
    out << GetFile() << "(" << GetLine() << ")"
        << "\n";
    out << "\n";
}

// Adds nothing by default; a derived class may override it to write more.
void tBaseException::ReportDetails() const {}

void tBaseException::Report(const char* heading) const
{
    try {
        Print(heading);
        ReportDetails();
        nLog::ErrorStream << nLog::EndMessage;
    } catch (...) {
        // A report never throws.
    }
}

const char* tBaseException::GetDescription() const
{
    return what();
}

const char* tBaseException::GetFile() const
{
    return fFile;
}

uint32_t tBaseException::GetLine() const
{
    return fLine;
}

// The meaning of the upper bound is up to the thrower: tCallStack accepts a count equal to it,
// while tBuffer refuses an index equal to it.
tOutOfBounds::tOutOfBounds(const char* container, uint32_t lowerBound, uint32_t upperBound, uint32_t value,
                           const char* file, int line)
    : tBaseException("Out of bounds", file, line),
      fContainer(container),
      fLowerBound(lowerBound),
      fUpperBound(upperBound),
      fValue(value)
{
}

tInitFailed::tInitFailed(const std::string& reason, const char* file, int line)
    : tBaseException(reason.c_str(), file, line)
{
}

tValidationFailed::tValidationFailed(const char* condition, const char* file, int line)
    : tBaseException("Validate", file, line),
      fCondition(condition != nullptr ? condition : "")
{
}

void tValidationFailed::Report(const char* heading) const
{
    try {
        Print(heading);
        nLog::ErrorStream << fCondition << " failed the validate in " << GetFile() << "(" << GetLine() << ")"
                          << nLog::EndMessage;
        ReportDetails();
    } catch (...) {
        // A report never throws.
    }
}

tInvalidAccess::tInvalidAccess(const char* function, const char* file, int line)
    : tBaseException("Invalid access of a function ", file, line),
      fFunction(function)
{
}

}  // namespace nException
