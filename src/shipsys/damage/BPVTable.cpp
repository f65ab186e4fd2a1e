/*
 * Reads signed values from one INI section through a handle shared by the whole process. A look-up
 * gets the handle, which opens the file on first use, then the section, then the key, and gives
 * the caller's default when one of them is missing.
 */
#include "shipsys/damage/BPVTable.h"

#include "Vantor/Base/Ini/INIFile.h"

namespace {

constexpr const char* kBPVFile = "assets/specs/NEWDATA1.INI";
constexpr const char* kBPVSection = "BPV";

// The open file, released at exit; nothing is changed, so the release writes nothing.
class tBPVFile {
public:
    ~tBPVFile() { Release(); }

    tINIFile* Get()
    {
        // The guard is fTried, not fFile, so a failed open is remembered as well.
        if (!fTried) {
            fTried = true;
            ++fAttempts;
            fFile = OpenINIFile(kBPVFile);
        }
        return fFile;
    }

    void Release()
    {
        if (fFile != nullptr)
            fFile->mRelease();
        fFile = nullptr;
        fTried = false;
    }

    int32_t fAttempts = 0;

private:
    tINIFile* fFile = nullptr;
    bool fTried = false;
};

tBPVFile& BPVFile()
{
    static tBPVFile file;
    return file;
}

}  // namespace

int32_t LookUpBPV(const char* key, int32_t defaultValue)
{
    tINIFile* file = BPVFile().Get();
    if (file == nullptr || key == nullptr)
        return defaultValue;
    tINISection* section = file->mFindSection(kBPVSection);
    if (section == nullptr)
        return defaultValue;
    // The default passes through uint32_t and back, so a negative one such as -3 returns
    // unchanged.
    return static_cast<int32_t>(section->mGetLong(key, static_cast<uint32_t>(defaultValue)));
}

int32_t BPVTableOpenAttempts()
{
    return BPVFile().fAttempts;
}

void ResetBPVTable()
{
    BPVFile().Release();
    BPVFile().fAttempts = 0;
}
