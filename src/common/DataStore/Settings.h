#pragma once
// Settings profiles: a small .gf file names a profiles folder ("ProfilesPath"); the
// settings tree is assembled from the .gf files directly in that folder (common to
// every profile) and, once a profile is chosen, from those in the profile's
// sub-folder. Each file's top-level "Name" entry is the path of the section that
// receives its contents; a later file of the same Name replaces that section whole.
// Values are asked for by slash path, with the caller's variable as the default.
#include "common/DataStore/GenericFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tSettings {
public:
    // Reads the profiles path from the file; with loadCommon, selects no profile at
    // once (the common files only). A missing file or entry contributes nothing.
    tSettings(const std::string& fileName, bool loadCommon);
    virtual ~tSettings();

    // Rebuilds the tree from disk: the common files, then those of the named profile.
    void SelectProfile(const std::string& profile);

    // The sub-folders of the profiles folder, sorted.
    const std::vector<std::string>& GetProfiles() const { return fProfiles; }
    const std::string& GetProfilesPath() const { return fProfilesPath; }
    const std::string& GetFileName() const { return fFileName; }

    // Sets the entry at the path (and its sections) in memory only, as one program run
    // overrides its profile; the files are left alone and the next SelectProfile drops
    // it. type is one of tGFEntry's kinds.
    void SetEntry(const std::string& path, const std::string& value, int32_t type);

    bool Exists(const std::string& path) const;
    // The text of the entry, whatever its type.
    bool GetString(const std::string& path, std::string* value) const;
    // Only from an integer entry; otherwise the variable is left as it was.
    void GetInt(const std::string& path, int32_t* value) const;
    // Only from a real entry; otherwise the variable is left as it was.
    void GetFloat(const std::string& path, float* value) const;

    // Append the section's entries from its first one up to the first of another
    // type, with their names in step when names is given.
    void GetStringValues(const std::string& section, std::vector<std::string>* values,
                         std::vector<std::string>* names = nullptr) const;
    void GetIntValues(const std::string& section, std::vector<int32_t>* values,
                      std::vector<std::string>* names = nullptr) const;
    void GetFloatValues(const std::string& section, std::vector<float>* values,
                        std::vector<std::string>* names = nullptr) const;
    // The same walk into a map by entry name (a later entry of a name wins).
    void GetStringMap(const std::string& section, std::map<std::string, std::string>* values) const;
    void GetIntMap(const std::string& section, std::map<std::string, int32_t>* values) const;
    void GetFloatMap(const std::string& section, std::map<std::string, float>* values) const;
    // Appends the names of the section's sub-sections.
    void GetSectionNames(const std::string& section, std::vector<std::string>* names) const;

    // The number conversions of the getters.
    static int32_t ToInt(const std::string& text);
    static float ToFloat(const std::string& text);

    tSettings(const tSettings&) = delete;
    tSettings& operator=(const tSettings&) = delete;

private:
    void LoadFolder(const std::string& name);
    const tGFEntry* FindEntry(const std::string& path) const;
    template <class tEach>
    void WalkEntries(const std::string& section, int32_t type, tEach each) const;

    std::unique_ptr<tGFSection> fTree;
    std::string fFileName;
    std::string fProfilesPath;
    std::vector<std::string> fProfiles;
};
