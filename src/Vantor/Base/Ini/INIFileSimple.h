#pragma once
// The in-memory INI file: sections of lines in file order. Lines before the first
// header form an unnamed section that cannot be looked up and is written first.
#include "Vantor/Base/Ini/INIFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tINISimpleNamespace {

class tINIFileSimple;

class tINISectionSimple final : public tINISection {
public:
    // header: the header line (empty for the unnamed section), name: what its brackets hold.
    tINISectionSimple(tINIFileSimple* file, bool named, std::string name);

    uint32_t mGetULong(const char* key, uint32_t defaultValue) override;
    bool mSetLong(const char* key, uint32_t value) override;
    uint32_t mGetLong(const char* key, uint32_t defaultValue) override;
    bool mSetULong(const char* key, uint32_t value) override;
    uint32_t mGetText(const char* key, const char* defaultValue, char* buffer, uint32_t size) override;
    bool mSetText(const char* key, const char* value) override;
    bool mRemoveKey(const char* key) override;
    bool mSave() override;

    bool mIsNamed() const { return fNamed; }
    const std::string& mGetName() const { return fName; }
    std::vector<std::string>& mLines() { return fLines; }
    const std::vector<std::string>& mLines() const { return fLines; }

private:
    // The first line matching key, or null; valueAt is where its value search starts.
    std::string* mFindKey(const char* key, size_t& valueAt);
    // The value text of key (null when missing or empty).
    const char* mFindValue(const char* key);
    bool mSetLine(const char* key, const std::string& text);
    uint32_t mGetNumber(const char* key, uint32_t defaultValue, bool isSigned);

    tINIFileSimple* fFile;
    std::vector<std::string> fLines;
    bool fNamed;
    std::string fName;
    std::string fValue;  // the value last found, zero-terminated
};

class tINIFileSimple final : public tINIFile {
public:
    explicit tINIFileSimple(tBasicFileFactory factory);
    ~tINIFileSimple() override;

    int32_t mAddRef() override;
    int32_t mRelease() override;
    tINISection* mGetSection(const char* name, bool create) override;
    bool mSave() override;
    tINISection* mFindSection(const char* name) override;

    // Reads the named file; false (and empty) when it cannot be opened or read.
    bool mLoad(const char* name);
    // Saves pending changes, then drops every section; the save's result.
    bool mEmpty();
    // Empty, bound to a file of that name that does not exist yet.
    void mStartNew(const char* name);

    const std::string& mGetName() const { return fName; }
    int32_t mGetRefCount() const { return fRefCount; }
    bool mIsDirty() const { return fDirty; }
    void mMarkDirty() { fDirty = true; }

    // The head of the list of open files.
    static tINIFileSimple* First() { return sFirst; }
    tINIFileSimple* mNext() const { return fNext; }

private:
    void mUnlink();

    static inline tINIFileSimple* sFirst = nullptr;

    tINIFileSimple* fNext;
    int32_t fRefCount = 1;
    std::string fName;
    std::vector<std::unique_ptr<tINISectionSimple>> fSections;
    bool fDirty = false;
};

}  // namespace tINISimpleNamespace
