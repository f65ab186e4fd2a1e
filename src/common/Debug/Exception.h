#pragma once
// The exception family of the common library and everything built on it.
#include <cstdint>
#include <exception>
#include <string>

namespace nException {

class tBaseException : public std::exception {
public:
    // The message is copied; file must live for the whole run (a literal).
    tBaseException(const char* message, const char* file, int line);
    tBaseException(const tBaseException&) = default;
    tBaseException& operator=(const tBaseException&) = default;
    ~tBaseException() override;

    const char* what() const noexcept override;

    // Writes the description block to the error log stream.
    virtual void Print(const char* heading) const;
    virtual void ReportDetails() const;
    // Print, details, then the end of the message: one Error message. Never throws.
    virtual void Report(const char* heading) const;
    virtual const char* GetDescription() const;
    virtual const char* GetFile() const;
    virtual uint32_t GetLine() const;

private:
    std::string fMessage;
    const char* fFile;
    uint32_t fLine;
};

class tOutOfBounds : public tBaseException {
public:
    tOutOfBounds(const char* container, uint32_t lowerBound, uint32_t upperBound, uint32_t value, const char* file,
                 int line);

    const char* GetContainer() const { return fContainer; }
    uint32_t GetLowerBound() const { return fLowerBound; }
    uint32_t GetUpperBound() const { return fUpperBound; }
    uint32_t GetValue() const { return fValue; }

private:
    const char* fContainer;
    uint32_t fLowerBound;
    uint32_t fUpperBound;
    uint32_t fValue;
};

// A component that cannot start from what it was given (a refused file, say); the
// message names the fault, and the caller may try something else.
class tInitFailed : public tBaseException {
public:
    tInitFailed(const std::string& reason, const char* file, int line);
};

// The assertion of the library: made, reported and destroyed in place, never thrown
// (see QV_VALIDATE in Validate.h).
class tValidationFailed : public tBaseException {
public:
    tValidationFailed(const char* condition, const char* file, int line);

    void Report(const char* heading) const override;
    const char* GetCondition() const { return fCondition; }

private:
    const char* fCondition;
};

class tInvalidAccess : public tBaseException {
public:
    tInvalidAccess(const char* function, const char* file, int line);

    const char* GetFunction() const { return fFunction; }

private:
    const char* fFunction;
};

}  // namespace nException
