#pragma once
// A finder and loader of plug-in libraries. A scan lists the files of a name pattern
// ('*' and '?' wildcards, letters matched ignoring case) in a fixed sequence of
// folders and keeps one record per file, newest first; the first folder that holds a
// match ends the scan. A record's library is loaded only while something uses it, with
// a use count; the last use closes it.
//
// Base folders, each used only when not empty: the folder argument, the program's own
// folder, and the folder named by the environment variable "ZPDRIVERS" (surrounding
// double quotes removed; used only when absolute). Never the current folder or any
// folder relative to it: loading a library runs its code. Under each base: the
// sub-folder argument, the base itself, "DLL" and "DRIVERS". Paths longer than 259
// characters are skipped rather than cut, so no other file is ever named.
//
// Virtual operations in this order: 0 mScan, 1 mClear, 2 mQueryAll, 3 mCreateFrom,
// 4 mReleaseLibrary.
#include "platform/SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tView3DInfo;

struct tDLLRecord {
    std::unique_ptr<tDLLRecord> fNext;
    std::string fPath;
    int32_t fIndex = 0;
    int32_t fLoadCount = 0;
    nPlatform::tSharedLibrary fModule = nullptr;
    std::unique_ptr<uint64_t[]> fInfo;  // the description copy, 8-byte aligned
    int32_t fInfoSize = 0;

    tView3DInfo* mInfo() const { return reinterpret_cast<tView3DInfo*>(fInfo.get()); }
};

class twDLLMgrBase {
public:
    using tQueryCallback = bool (*)(tDLLRecord* record, void* user);
    static constexpr size_t kMaxPath = 259;
    static constexpr const char* kEnvironmentFolder = "ZPDRIVERS";

    twDLLMgrBase() = default;
    twDLLMgrBase(const twDLLMgrBase&) = delete;
    twDLLMgrBase& operator=(const twDLLMgrBase&) = delete;
    virtual ~twDLLMgrBase();

    // True when files were found. Null or empty arguments are skipped; a null pattern
    // is "*.so".
    virtual bool mScan(const char* folder, const char* subFolder, const char* pattern);
    virtual void mClear();
    // For each record: load, check the version export (when named) against minimum,
    // take a fresh copy of the description, call back, unload. True when at least one
    // description was accepted; a callback returning false stops.
    virtual bool mQueryAll(const char* infoExport, tQueryCallback callback, void* user, const char* versionExport,
                           int32_t minimum);
    // The object the factory export of the record with that index makes; the library
    // stays loaded for it. Null when there is none.
    virtual void* mCreateFrom(const char* factoryExport, int32_t index);
    virtual void mReleaseLibrary(tDLLRecord* record);

    tDLLRecord* mGetHead() const { return fHead.get(); }
    int32_t mGetCount() const { return fCount; }
    tDLLRecord* mFindRecord(int32_t index) const;

    // The program folder the scan uses; tests put it elsewhere (empty: the real one).
    void mSetProgramFolder(const std::string& folder) { fProgramFolder = folder; }

    // The folders the last scan listed, in order.
    const std::vector<std::string>& mGetSearchedFolders() const { return fSearched; }

    // Whether name matches pattern ('*', '?', letters ignoring case).
    static bool Matches(const std::string& name, const std::string& pattern);

private:
    nPlatform::tSharedLibrary mLoad(tDLLRecord* record);
    // Adds the matches of one folder; false when a record could not be made.
    bool mScanFolder(const std::string& folder, const std::string& pattern, bool* found);

    std::unique_ptr<tDLLRecord> fHead;
    int32_t fCount = 0;
    std::string fProgramFolder;
    std::vector<std::string> fSearched;
};
