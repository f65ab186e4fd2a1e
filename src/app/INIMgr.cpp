/*
 * Gives typed reads and writes on one open settings file and keeps the process-wide manager that
 * holds VQX.INI. Reads and key removal reach a section through mLookup, which leaves the file as
 * it is, while sets go through mSection, which adds what is missing. Both answer null without a
 * file or a section name, and the callers turn that into a default, a zero count or false. Values
 * set are saved by mSave, by mClose and by opening another file, since mOpen closes first.
 */
#include "app/INIMgr.h"

#include "Vantor/Base/Ini/INIFileSimple.h"
#include "common/ProcessSwitches.h"
#include "platform/Folders.h"

#include <string>

tINIMgr::~tINIMgr()
{
    mClose();
}

tINIFile* tINIMgr::mOpen(const char* path)
{
    // Runs even for a null path, so mOpen(nullptr) saves and drops the current file and returns
    // null.
    mClose();
    if (path)
        fFile = OpenINIFile(path);
    return fFile;
}

void tINIMgr::mClose()
{
    if (!fFile)
        return;
    tINIFile* file = fFile;
    // Cleared before the save and release, so the manager no longer holds the pointer once the
    // file is let go and a second mClose returns at once.
    fFile = nullptr;
    file->mSave();
    file->mRelease();
}

void tINIMgr::mSave()
{
    if (fFile)
        fFile->mSave();
}

namespace {

// What a section the file lacks reads as: no lines, so every look-up answers its default.
tINISection* AbsentSection()
{
    // One object serves all managers. Only the gets and mRemoveKey reach it; the sets use
    // mSection.
    static tINISimpleNamespace::tINISectionSimple section(nullptr, true, std::string());
    return &section;
}

}  // namespace

tINISection* tINIMgr::mSection(const char* name)
{
    return fFile && name ? fFile->mGetSection(name, true) : nullptr;
}

tINISection* tINIMgr::mLookup(const char* name)
{
    if (!fFile || !name)
        return nullptr;
    // A look-up must not add the section: the next save would write it, empty, into
    // the player's file.
    tINISection* found = fFile->mFindSection(name);
    return found ? found : AbsentSection();
}

uint32_t tINIMgr::mGetInt(const char* section, const char* key, uint32_t defaultValue)
{
    tINISection* s = mLookup(section);
    return s ? s->mGetULong(key, defaultValue) : defaultValue;
}

bool tINIMgr::mSetInt(const char* section, const char* key, int32_t value)
{
    tINISection* s = mSection(section);
    // The cast keeps the bit pattern: -3 travels as 4294967293 and is written as -3.
    return s && s->mSetLong(key, static_cast<uint32_t>(value));
}

int32_t tINIMgr::mGetSigned(const char* section, const char* key, int32_t defaultValue)
{
    tINISection* s = mLookup(section);
    return s ? static_cast<int32_t>(s->mGetLong(key, static_cast<uint32_t>(defaultValue))) : defaultValue;
}

bool tINIMgr::mSetUnsigned(const char* section, const char* key, uint32_t value)
{
    tINISection* s = mSection(section);
    return s && s->mSetULong(key, value);
}

uint32_t tINIMgr::mGetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                             uint32_t length)
{
    tINISection* s = mLookup(section);
    // Here the buffer stays untouched: the default is not copied and the count is 0.
    if (!s || !buffer)
        return 0;
    return s->mGetText(key, defaultValue, buffer, length);
}

bool tINIMgr::mSetString(const char* section, const char* key, const char* text)
{
    tINISection* s = mSection(section);
    return s && text && s->mSetText(key, text);
}

bool tINIMgr::mRemoveKey(const char* section, const char* key)
{
    tINISection* s = mLookup(section);
    return s && key && s->mRemoveKey(key);
}

tINIMgr* GetINIMgr()
{
    static tINIMgr manager;
    return &manager;
}

std::string VqxIniPath()
{
    return nPlatform::CurrentFolder() + "/VQX.INI";
}

bool OpenVqxIni()
{
    tINIMgr* manager = GetINIMgr();
    // An open file is kept, because mOpen would save and close it first.
    return manager->mIsOpen() || manager->mOpen(VqxIniPath().c_str()) != nullptr;
}

bool IsVQBMode()
{
    return nCommon::ProcessSwitches().fRulesMode.load();
}

void SetVQBMode(bool on)
{
    nCommon::ProcessSwitches().fRulesMode = on;
}

bool ArePlanetCollisionsOn()
{
    return nCommon::ProcessSwitches().fPlanetCollisions.load();
}

void SetPlanetCollisions(bool on)
{
    nCommon::ProcessSwitches().fPlanetCollisions = on;
}
