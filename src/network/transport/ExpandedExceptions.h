#pragma once
// The transport's own exception family: the standard logic and runtime errors with a
// location record, and the failed system call. Every constructor is noexcept in effect:
// a failure while writing trace output is swallowed. None of them leaves the transport.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ExpandedExceptions {

// Where an exception was raised. The record every throw site of the transport builds is
// all zero: no file, line 0, time 0, no trace.
struct TLocation {
    const char* fFile = nullptr;
    uint32_t fLine = 0;
    uint32_t fTime = 0;  // seconds, as the C library's time
    uint8_t fTrace = 0;

    // "h:m:s Exception Occured: file(line)" and a line end; the time in local time, each
    // part in plain decimal.
    std::string Report() const;
};

class TException : public std::exception {
public:
    TException() = default;
    // With the trace flag set, writes the text and a line end to the debugger output.
    TException(const std::string& text, const TLocation& location);
    TException(const TException&) = default;
    ~TException() override = default;

    const char* what() const noexcept override { return fText.c_str(); }
    virtual const TLocation* Location() const { return &fLocation; }

private:
    std::string fText;
    TLocation fLocation;
};

#define QV_EXPANDED_EXCEPTION(name, base)                                                                              \
    class name : public base {                                                                                         \
    public:                                                                                                            \
        name(const std::string& text, const TLocation& location) : base(text, location) {}                             \
        name(const name&) = default;                                                                                   \
        ~name() override = default;                                                                                    \
    }

QV_EXPANDED_EXCEPTION(TLogicError, TException);
QV_EXPANDED_EXCEPTION(TLengthError, TLogicError);
QV_EXPANDED_EXCEPTION(TDomain, TLogicError);
QV_EXPANDED_EXCEPTION(TOutOfRangeError, TLogicError);
QV_EXPANDED_EXCEPTION(TInvalidArgumentError, TLogicError);
QV_EXPANDED_EXCEPTION(TRuntimeError, TException);
QV_EXPANDED_EXCEPTION(TRangeError, TRuntimeError);
QV_EXPANDED_EXCEPTION(TOverflowError, TRuntimeError);
QV_EXPANDED_EXCEPTION(TUnderflowError, TRuntimeError);
QV_EXPANDED_EXCEPTION(TWindowsAPICallFailed, TRuntimeError);

#undef QV_EXPANDED_EXCEPTION

}  // namespace ExpandedExceptions
