/*
 * Finds plug-in libraries by file name, keeps them in a linked list of records, and loads each one
 * for as long as it has users. A scan replaces the list; queries and object creation then walk it.
 * Both take a use through mLoad, which opens the library on the first use, and mReleaseLibrary
 * gives a use back and closes it on the last. A query gives back its own use of each record, while
 * a created object keeps the one taken for it.
 */
#include "CORE/vxr3d/view3d/DLLMgrBase.h"

#include "CORE/vxr3d/view3d/View3DInfo.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace {

bool IsAbsolute(const std::string& folder)
{
    return !folder.empty() && folder.front() == '/';
}

std::string EnvironmentFolder()
{
    const char* value = std::getenv(twDLLMgrBase::kEnvironmentFolder);
    std::string folder = value != nullptr ? value : "";
    // At least two characters are needed, so that a single quote mark does not count as both the
    // opening and the closing one.
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
        folder = folder.substr(1, folder.size() - 2);
    return folder;
}

std::string Join(std::string base, const std::string& sub)
{
    // base must not be empty, which mScan ensures by testing IsAbsolute first. The result ends in
    // a slash, as mScanFolder appends file names directly: "/a" and "DLL" give "/a/DLL/".
    if (base.back() != '/')
        base += '/';
    return sub.empty() ? base : base + sub + '/';
}

}  // namespace

twDLLMgrBase::~twDLLMgrBase()
{
    // During destruction the virtual call reaches this class's own mClear, not an override in a
    // derived class.
    mClear();
}

bool twDLLMgrBase::Matches(const std::string& name, const std::string& pattern)
{
    // Iterative wildcard match: the last '*' seen absorbs one more character on a miss.
    size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    auto same = [](char a, char b) {
        // tolower is undefined for negative values other than EOF, hence the casts for characters
        // above 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        // A '*' in the pattern is kept out of the literal comparison, so it stays a wildcard even
        // where the name itself has a '*'.
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // Goes back to just after the star and lets it take one more character. With "abab.so"
            // and "*ab.so", the '.' misses the second 'a', and two retries later the match starts
            // at the second "ab".
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, each matching
    // nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void twDLLMgrBase::mClear()
{
    while (fHead) {
        std::unique_ptr<tDLLRecord> record = std::move(fHead);
        fHead = std::move(record->fNext);
        // Drops every outstanding use, those of created objects included, so such objects must be
        // gone before the list is cleared or scanned again.
        while (record->fLoadCount > 0)
            mReleaseLibrary(record.get());
        // Unlinked iteratively: a long list never recurses in the destructors.
    }
    fCount = 0;
}

tDLLRecord* twDLLMgrBase::mFindRecord(int32_t index) const
{
    for (tDLLRecord* record = fHead.get(); record != nullptr; record = record->fNext.get()) {
        if (record->fIndex == index)
            return record;
    }
    return nullptr;
}

bool twDLLMgrBase::mScanFolder(const std::string& folder, const std::string& pattern, bool* found)
{
    fSearched.push_back(folder);
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be read gives no names and is not a failure; the error
    // code forms are used so that neither opening nor advancing throws.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(kind) && Matches(name, pattern) && folder.size() + name.size() <= kMaxPath)
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the indices repeatable. Each record goes in
    // at the head: "a.so" and "b.so" get 0 and 1, and the list runs b, a.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto record = std::unique_ptr<tDLLRecord>(new (std::nothrow) tDLLRecord);
        if (!record)
            return false;
        record->fPath = folder + name;
        record->fIndex = fCount;
        record->fNext = std::move(fHead);
        fHead = std::move(record);
        ++fCount;
        *found = true;
    }
    return true;
}

bool twDLLMgrBase::mScan(const char* folder, const char* subFolder, const char* pattern)
{
    mClear();
    fSearched.clear();
    const std::string match = pattern != nullptr ? pattern : "*.so";
    const std::string program = fProgramFolder.empty() ? nPlatform::ProgramFolder() : fProgramFolder;
    const std::string bases[] = {folder != nullptr ? folder : "", program, EnvironmentFolder()};
    const std::string subs[] = {subFolder != nullptr ? subFolder : "", "", "DLL", "DRIVERS"};
    for (const std::string& base : bases) {
        // Drops empty bases and relative ones alike, the folder argument included.
        if (!IsAbsolute(base))
            continue;
        for (size_t s = 0; s < std::size(subs); ++s) {
            // An empty sub-folder argument would name the base itself, which the next entry
            // already covers.
            if (s == 0 && subs[0].empty())
                continue;
            bool found = false;
            if (!mScanFolder(Join(base, subs[s]), match, &found)) {
                mClear();
                return false;
            }
            if (found)
                return true;
        }
    }
    return false;
}

nPlatform::tSharedLibrary twDLLMgrBase::mLoad(tDLLRecord* record)
{
    if (record->fLoadCount == 0) {
        // If opening fails the count stays 0, so a later call tries again.
        record->fModule = nPlatform::OpenSharedLibrary(record->fPath);
        if (record->fModule == nullptr)
            return nullptr;
    }
    ++record->fLoadCount;
    return record->fModule;
}

void twDLLMgrBase::mReleaseLibrary(tDLLRecord* record)
{
    // A release without a matching load is ignored, so the count never goes below zero.
    if (record == nullptr || record->fLoadCount <= 0)
        return;
    if (--record->fLoadCount == 0) {
        nPlatform::CloseSharedLibrary(record->fModule);
        record->fModule = nullptr;
    }
}

bool twDLLMgrBase::mQueryAll(const char* infoExport, tQueryCallback callback, void* user, const char* versionExport,
                             int32_t minimum)
{
    bool accepted = false;
    for (tDLLRecord* record = fHead.get(); record != nullptr; record = record->fNext.get()) {
        nPlatform::tSharedLibrary module = mLoad(record);
        if (module == nullptr)
            continue;
        if (versionExport != nullptr) {
            auto version = reinterpret_cast<tView3DVersionFunc>(nPlatform::FindSharedSymbol(module, versionExport));
            // The version is checked before the description is asked for, so a library that is too
            // old never has its description function called.
            if (version == nullptr || version() < minimum) {
                mReleaseLibrary(record);
                continue;
            }
        }
        auto info = reinterpret_cast<tView3DInfoFunc>(nPlatform::FindSharedSymbol(module, infoExport));
        tView3DInfo* description = nullptr;
        int32_t size = 0;
        if (info == nullptr || info(&description, &size) == 0 || description == nullptr || size < kView3DInfoMinSize ||
            size > kView3DInfoMaxSize) {
            mReleaseLibrary(record);
            continue;
        }
        // Rounds up to whole 8-byte words: a size of 13 takes 2 words. The reset frees the copy of
        // an earlier query, so pointers from mInfo do not outlive the next successful one.
        record->fInfo.reset(new (std::nothrow) uint64_t[(static_cast<size_t>(size) + 7) / 8]);
        record->fInfoSize = record->fInfo ? size : 0;
        if (!record->fInfo) {
            mReleaseLibrary(record);
            continue;
        }
        // The copy must be made before the release below, which may unload the library that
        // supplied the description.
        std::memcpy(record->fInfo.get(), description, static_cast<size_t>(size));
        tView3DInfo* copy = record->mInfo();
        // These fields are set on the copy only; fRecord leads from a description back to its
        // record.
        copy->fIndex = record->fIndex;
        copy->fView = nullptr;
        copy->fRecord = record;
        accepted = true;
        // The library is still loaded during the callback. Returning false ends the walk, but this
        // record already counts as accepted.
        if (callback != nullptr && !callback(record, user)) {
            mReleaseLibrary(record);
            break;
        }
        mReleaseLibrary(record);
    }
    return accepted;
}

void* twDLLMgrBase::mCreateFrom(const char* factoryExport, int32_t index)
{
    tDLLRecord* record = mFindRecord(index);
    if (record == nullptr)
        return nullptr;
    nPlatform::tSharedLibrary module = mLoad(record);
    if (module == nullptr)
        return nullptr;
    auto factory = reinterpret_cast<tView3DCreateFunc>(nPlatform::FindSharedSymbol(module, factoryExport));
    tView3D* object = factory != nullptr ? factory() : nullptr;
    // Only a failure gives the use back. On success it stays with the object, whose code lives in
    // the library, until someone calls mReleaseLibrary.
    if (object == nullptr)
        mReleaseLibrary(record);
    // The pointer becomes void* from tView3D*, so a caller must cast it back to exactly that type.
    return object;
}
