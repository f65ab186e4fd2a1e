#pragma once
// Stand-in for registry values: a settings file in the user's configuration folder
// ($XDG_CONFIG_HOME/quorvane/registry.ini, else ~/.config/quorvane/registry.ini, or
// the file named by QUORVANE_REGISTRY). Keys are registry-style paths such as
// "SOFTWARE\Merrowind\Debug"; they match case-insensitively.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nPlatform {

class tSettingsStore {
public:
    // Store over the default file.
    static tSettingsStore& Instance();

    explicit tSettingsStore(std::string filePath);

    std::optional<uint32_t> GetDword(std::string_view key, std::string_view value) const;
    std::optional<std::string> GetString(std::string_view key, std::string_view value) const;

    // Writes go to the file at once; false when it cannot be written.
    bool SetDword(std::string_view key, std::string_view value, uint32_t data);
    bool SetString(std::string_view key, std::string_view value, std::string_view data);

    const std::string& FilePath() const { return fFilePath; }

private:
    std::string fFilePath;
};

}  // namespace nPlatform
