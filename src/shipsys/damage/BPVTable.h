#pragma once
// The point value of one damage box by system class, from the section "BPV" of
// assets/specs/NEWDATA1.INI. The file is opened on the first look-up only (a failed
// open is not tried again) and kept open for the life of the process; look-ups add
// nothing to it and it is never written.
#include <cstdint>

// The signed value of the key, or defaultValue when the file, the section or the key
// is missing.
int32_t LookUpBPV(const char* key, int32_t defaultValue);

// How often the file was tried since the last reset (for tests).
int32_t BPVTableOpenAttempts();

// Releases the file and forgets the attempt, so that the next look-up opens it again.
void ResetBPVTable();
