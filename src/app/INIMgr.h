#pragma once
// Typed access to one settings file by section, key and default, over the engine's
// shared INI file objects. Every get answers its default when no file is open or the
// value does not parse; every set answers false without a file or section name. Gets
// never change the file: only a set adds a missing section. The
// global manager (GetINIMgr) holds the player's settings, VQX.INI of the current
// folder; other owners make their own managers for other files. Main thread only.
//
// The rule flags that start-up derives from [UI] VQBMode and [UI] PlanetCollisions are
// process-wide switches (nCommon::ProcessSwitches), put back by ResetProcessSwitches.
#include "Vantor/Base/Ini/INIFile.h"

#include <cstdint>
#include <string>

class tINIMgr {
public:
    tINIMgr() = default;
    tINIMgr(const tINIMgr&) = delete;
    tINIMgr& operator=(const tINIMgr&) = delete;
    virtual ~tINIMgr();

    // Closes (and so saves) a file already open, then opens path (shared with any open
    // object of that name). Null when it cannot be opened.
    virtual tINIFile* mOpen(const char* path);
    // Saves the file and lets it go.
    virtual void mClose();
    virtual void mSave();
    // Unsigned decimal: digits only (at most 10, within 32 bits), then blanks or a ';'.
    virtual uint32_t mGetInt(const char* section, const char* key, uint32_t defaultValue);
    virtual bool mSetInt(const char* section, const char* key, int32_t value);
    // As mGetInt with an optional '-'.
    virtual int32_t mGetSigned(const char* section, const char* key, int32_t defaultValue);
    virtual bool mSetUnsigned(const char* section, const char* key, uint32_t value);
    // Copies at most length characters of the value (or the default) up to a ';' and a
    // zero after them (buffer holds length + 1 bytes); the count copied.
    virtual uint32_t mGetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                uint32_t length);
    // Refuses a text with CR or LF.
    virtual bool mSetString(const char* section, const char* key, const char* text);
    // Drops the key from the section; whether it was there.
    virtual bool mRemoveKey(const char* section, const char* key);

    bool mIsOpen() const { return fFile != nullptr; }

private:
    // For writing: a missing section is made.
    tINISection* mSection(const char* name);
    // For reading: the file is left as it is.
    tINISection* mLookup(const char* name);

    tINIFile* fFile = nullptr;
};

// The player's settings.
tINIMgr* GetINIMgr();

// The full path of VQX.INI in the current folder (the engine's INI registry resolves a
// relative name from the program folder instead).
std::string VqxIniPath();
// Opens VQX.INI in the global manager unless it holds it already; whether it is open.
bool OpenVqxIni();

bool IsVQBMode();
void SetVQBMode(bool on);
bool ArePlanetCollisionsOn();
void SetPlanetCollisions(bool on);
