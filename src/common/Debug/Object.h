#pragma once
// Small base with a re-entrant integrity check, and its scoped guard.
#include <cstdint>

class tObject {
public:
    tObject() = default;
    tObject(const tObject& other) : fInCheck(other.fInCheck) {}
    tObject& operator=(const tObject&) = default;
    virtual ~tObject();

    virtual bool CheckIntegrity();

private:
    friend bool RunIntegrityCheck(tObject& object);
    uint8_t fInCheck = 0;
};

// Runs CheckIntegrity unless a check of the same object is already running (then true).
bool RunIntegrityCheck(tObject& object);

// Checks the object when made and again when destroyed; the results are ignored.
class tIntegrityCheck {
public:
    explicit tIntegrityCheck(tObject& object);
    virtual ~tIntegrityCheck();

    tIntegrityCheck(const tIntegrityCheck&) = delete;
    tIntegrityCheck& operator=(const tIntegrityCheck&) = delete;

private:
    tObject* fObject;
};
