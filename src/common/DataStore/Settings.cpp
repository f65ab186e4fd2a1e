/*
 * Assembles a settings tree from .gf files and answers typed lookups on it. The constructor reads
 * the profiles path and lists the profiles; SelectProfile then builds a new tree, loading the
 * common folder first and the profile's folder over it. Each loaded file fills the section that
 * its Name entry gives. The getters find entries by path in that tree and convert their text on
 * each call. The tree pointer is null until something is selected or set, so the lookups check for
 * that.
 */
#include "common/DataStore/Settings.h"

#include "common/Log/LogStream.h"
#include "platform/FileNames.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string Resolved(const std::string& name)
{
    return nPlatform::ResolveFileName(nPlatform::ToSlashes(name));
}

// Parses a .gf file; false when it does not open.
bool ReadFile(const std::string& path, tGFSection& tree)
{
    // Binary mode hands the parser the line ends exactly as they stand in the file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    tGFReadReport report;
    tree.Read(&file, &report);
    // Skipped lines only cause a warning; the rest of the file is still used and the read counts
    // as a success.
    if (!report.empty()) {
        nLog::GeneralStream << nLog::Warning << "Settings file " << path << ": " << report.size() << " line(s) skipped"
                            << nLog::EndMessage;
    }
    return true;
}

bool HasGfExtension(const std::filesystem::path& path)
{
    return nPlatform::EqualNoCase(path.extension().string(), ".gf");
}

}  // namespace

tSettings::tSettings(const std::string& fileName, bool loadCommon) : fFileName(fileName)
{
    tGFSection file;
    // Leaving here also skips SelectProfile, so the tree stays null even with loadCommon set, and
    // lookups then find nothing.
    if (!ReadFile(Resolved(fileName), file))
        return;
    file.GetEntryValue("ProfilesPath", &fProfilesPath);
    if (!fProfilesPath.empty()) {
        std::error_code error;
        const std::string folder = Resolved(fProfilesPath);
        // The error_code overloads turn a missing or unreadable folder into an empty walk instead
        // of an exception.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->is_directory(error))
                fProfiles.push_back(it->path().filename().string());
        }
        // Directory iteration has no specified order, so sorting gives the same list on every
        // platform.
        std::sort(fProfiles.begin(), fProfiles.end());
    }
    if (loadCommon)
        SelectProfile({});
}

tSettings::~tSettings() = default;

void tSettings::SelectProfile(const std::string& profile)
{
    fTree = std::make_unique<tGFSection>();
    // The common files must come first, since a later file replaces the section of an earlier one.
    // The folder walk is not recursive, so "." does not pull in the profiles' own sub-folders.
    LoadFolder(".");
    if (!profile.empty())
        LoadFolder(profile);
}

void tSettings::LoadFolder(const std::string& name)
{
    // Without a profiles path there is nothing to load (never the file-system root).
    if (fProfilesPath.empty())
        return;
    // With a profiles path of "Profiles", the name "Beta" gives "Profiles/Beta", and "." gives the
    // profiles folder itself.
    const std::string folder = Resolved(fProfilesPath + "/" + name);
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && HasGfExtension(it->path()))
            files.push_back(it->path());
    }
    // The path order decides which file wins when two in one folder have the same Name: the last
    // one loaded.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        tGFSection contents;
        if (!ReadFile(path.string(), contents))
            continue;
        std::string target;
        // A file without a Name is passed over silently, whereas an empty or unusable Name is
        // logged.
        if (!contents.GetEntryValue("Name", &target))
            continue;
        if (target.empty()) {
            nLog::GeneralStream << nLog::Warning << "Settings file " << path.string() << ": empty \"Name\", ignored"
                                << nLog::EndMessage;
            continue;
        }
        contents.SetName(target);
        tGFSection* section = fTree->GetOrCreateSection(target);
        if (section == nullptr) {
            nLog::GeneralStream << nLog::Warning << "Settings file " << path.string() << ": bad \"Name\" " << target
                                << nLog::EndMessage;
            continue;
        }
        // The section keeps its own name: a Name of several components names its
        // last section only.
        section->CopyContents(contents);
    }
}

const tGFEntry* tSettings::FindEntry(const std::string& path) const
{
    return fTree != nullptr ? fTree->FindEntry(path) : nullptr;
}

void tSettings::SetEntry(const std::string& path, const std::string& value, int32_t type)
{
    // An override can arrive before any profile is selected, or after the settings file failed to
    // open, so the tree is made on demand.
    if (fTree == nullptr)
        fTree = std::make_unique<tGFSection>();
    fTree->SetEntry(path, value, type);
}

bool tSettings::Exists(const std::string& path) const
{
    // The path may lead to a section or to an entry, and FindItem looks for one kind at a time, so
    // both are tried.
    return fTree != nullptr && (fTree->FindItem(path, false) != nullptr || fTree->FindItem(path, true) != nullptr);
}

bool tSettings::GetString(const std::string& path, std::string* value) const
{
    const tGFEntry* entry = FindEntry(path);
    if (entry == nullptr)
        return false;
    // A null value turns the call into a test for presence. When the entry is missing, the
    // caller's string is left untouched.
    if (value != nullptr)
        *value = entry->GetValue();
    return true;
}

// Reads leading blanks, one optional sign and then digits up to the first other character, so "
// -42xyz" gives -42 and "abc" gives 0. Values out of range end at the nearest int32_t limit.
int32_t tSettings::ToInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capping at 2147483648 after each digit keeps the 64-bit sum from overflowing however long
    // the text is. The cap is one above INT32_MAX so that INT32_MIN can still be reached after
    // negation. "99999999999" hits the cap at its tenth digit, stays there, and is clamped to
    // 2147483647 below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Parses the longest number at the start of the text, so "1.5e2 rest" gives 150. Text that holds
// no number there gives 0, because from_chars leaves the value alone on failure.
float tSettings::ToFloat(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand. It also ignores the locale, so the decimal separator is always a point.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), value);
    // Converting a double beyond the float range is undefined, so it is limited first: "1e39"
    // gives FLT_MAX.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

void tSettings::GetInt(const std::string& path, int32_t* value) const
{
    const tGFEntry* entry = FindEntry(path);
    // The type must match exactly: a real entry is not truncated to an integer, and the caller's
    // default survives.
    if (entry != nullptr && entry->GetType() == tGFEntry::kInteger && value != nullptr)
        *value = ToInt(entry->GetValue());
}

void tSettings::GetFloat(const std::string& path, float* value) const
{
    const tGFEntry* entry = FindEntry(path);
    if (entry != nullptr && entry->GetType() == tGFEntry::kReal && value != nullptr)
        *value = ToFloat(entry->GetValue());
}

// Stops at the first entry of another type instead of stepping over it, so only the leading run is
// seen. If the very first entry has another type, nothing is visited, even when matching entries
// follow.
template <class tEach>
void tSettings::WalkEntries(const std::string& section, int32_t type, tEach each) const
{
    tGFSection* found = fTree != nullptr ? fTree->FindSection(section) : nullptr;
    if (found == nullptr)
        return;
    for (const tGFEntry* entry = found->FirstEntry(); entry != nullptr && entry->GetType() == type;
         entry = entry->NextEntry())
        each(*entry);
}

namespace {

// Called right after the value is appended, so both vectors grow together; their indexes match
// only if they had equal lengths before the call.
void AddName(std::vector<std::string>* names, const tGFEntry& entry)
{
    if (names != nullptr)
        names->push_back(entry.GetName());
}

}  // namespace

// Existing elements are kept, so a caller can gather several sections into one vector. Unlike
// names, values must not be null.
void tSettings::GetStringValues(const std::string& section, std::vector<std::string>* values,
                                std::vector<std::string>* names) const
{
    WalkEntries(section, tGFEntry::kString, [&](const tGFEntry& entry) {
        values->push_back(entry.GetValue());
        AddName(names, entry);
    });
}

void tSettings::GetIntValues(const std::string& section, std::vector<int32_t>* values,
                             std::vector<std::string>* names) const
{
    WalkEntries(section, tGFEntry::kInteger, [&](const tGFEntry& entry) {
        values->push_back(ToInt(entry.GetValue()));
        AddName(names, entry);
    });
}

void tSettings::GetFloatValues(const std::string& section, std::vector<float>* values,
                               std::vector<std::string>* names) const
{
    WalkEntries(section, tGFEntry::kReal, [&](const tGFEntry& entry) {
        values->push_back(ToFloat(entry.GetValue()));
        AddName(names, entry);
    });
}

void tSettings::GetStringMap(const std::string& section, std::map<std::string, std::string>* values) const
{
    // Keys already in the map stay unless the section has an entry of the same name, which
    // overwrites them.
    WalkEntries(section, tGFEntry::kString,
                [&](const tGFEntry& entry) { (*values)[entry.GetName()] = entry.GetValue(); });
}

void tSettings::GetIntMap(const std::string& section, std::map<std::string, int32_t>* values) const
{
    WalkEntries(section, tGFEntry::kInteger,
                [&](const tGFEntry& entry) { (*values)[entry.GetName()] = ToInt(entry.GetValue()); });
}

void tSettings::GetFloatMap(const std::string& section, std::map<std::string, float>* values) const
{
    WalkEntries(section, tGFEntry::kReal,
                [&](const tGFEntry& entry) { (*values)[entry.GetName()] = ToFloat(entry.GetValue()); });
}

// Lists direct children only, by their own names; the caller must prepend the section's path to
// look inside one.
void tSettings::GetSectionNames(const std::string& section, std::vector<std::string>* names) const
{
    tGFSection* found = fTree != nullptr ? fTree->FindSection(section) : nullptr;
    if (found == nullptr)
        return;
    for (const tGFSection* child = found->FirstSection(); child != nullptr; child = child->NextSection())
        names->push_back(child->GetName());
}
