/*
 * Reads a list of required ids and checks a manifest against it. ParseIdList expands every range
 * into single ids, each keeping its line number, and fails at the first bad line. CheckManifestIds
 * looks each id up among what the manifest makes and uses the kept line numbers to report all the
 * missing ones in one failure.
 */
#include "tools/sndgen/ManifestIds.h"

#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace nSndGen {
namespace {

constexpr int64_t kMaxListedId = (1 << 20) - 1;
// The most ids one line may cover, which bounds how far a range is expanded.
constexpr int64_t kMaxRange = 4096;

const char* KindName(tRequiredId::tKind kind)
{
    switch (kind) {
    case tRequiredId::tKind::kSound:
        return "sound";
    case tRequiredId::tKind::kVoice:
        return "voice";
    case tRequiredId::tKind::kMusic:
        return "music category";
    }
    return "?";
}

}  // namespace

tIdList ParseIdList(const std::string& text, const std::string& file)
{
    tIdList list;
    list.fFile = file;
    // Where each row of the sound table (sounds and voice lines alike: one table) and each
    // music category was first listed.
    std::map<int32_t, int> rows;
    std::map<int32_t, int> categories;
    for (const nTools::tLine& line : nTools::SplitLines(text)) {
        std::istringstream words(line.fText);
        std::string kind;
        std::string range;
        std::string extra;
        // Skips blank lines and comment lines. A remark after an id is not skipped: it counts as
        // an extra word and fails below.
        if (!(words >> kind) || kind.starts_with("#"))
            continue;
        // A range is one word, so "5 - 9" with spaces is refused.
        if (!(words >> range) || (words >> extra))
            nTools::FailAt(file, line.fNumber, "an id line is \"<kind> <id>\" or \"<kind> <first>-<last>\"");
        tRequiredId id;
        id.fLine = line.fNumber;
        if (kind == "sound")
            id.fKind = tRequiredId::tKind::kSound;
        else if (kind == "voice")
            id.fKind = tRequiredId::tKind::kVoice;
        else if (kind == "music")
            id.fKind = tRequiredId::tKind::kMusic;
        else
            nTools::FailAt(file, line.fNumber, "unknown kind \"" + kind + "\" (sound, voice or music)");
        const size_t dash = range.find('-');
        // Without a dash, find gives npos and substr takes the whole word.
        const int64_t first = nTools::ParseNumber(range.substr(0, dash), 0, kMaxListedId, "id", file, line.fNumber);
        // The lower bound refuses reversed ranges such as 9-5. The upper one counts both ends:
        // 0-4095 is 4096 ids and passes, 0-4096 does not.
        const int64_t last =
            dash == std::string::npos
                ? first
                : nTools::ParseNumber(range.substr(dash + 1), first, std::min(first + kMaxRange - 1, kMaxListedId),
                                      "last id", file, line.fNumber);
        // "sound 5" after "voice 5" is a duplicate; "music 5" is not.
        std::map<int32_t, int>& listed = id.fKind == tRequiredId::tKind::kMusic ? categories : rows;
        for (int64_t n = first; n <= last; ++n) {
            id.fId = static_cast<int32_t>(n);
            // emplace leaves an existing entry untouched, so at->second is still the line that
            // listed the id first.
            if (const auto [at, added] = listed.emplace(id.fId, line.fNumber); !added)
                nTools::FailAt(file, line.fNumber,
                               std::string(KindName(id.fKind)) + " " + std::to_string(id.fId) +
                                   " is listed before, on line " + std::to_string(at->second) + ": one id is one row");
            list.fIds.push_back(id);
        }
    }
    return list;
}

void CheckManifestIds(const tManifest& manifest, const tIdList& ids)
{
    std::set<int32_t> sounds;
    std::set<int32_t> voices;
    std::set<int32_t> music;
    // A voice line enters both sets: it satisfies a required sound too, but a plain sound does not
    // satisfy a required voice.
    for (const tSound& sound : manifest.fSounds) {
        sounds.insert(sound.fId);
        if (sound.fVoice)
            voices.insert(sound.fId);
    }
    for (const tCategory& category : manifest.fCategories) {
        // A category without tracks counts as missing.
        if (!category.fTracks.empty())
            music.insert(category.fNumber);
    }
    std::string missing;
    for (const tRequiredId& id : ids.fIds) {
        const std::set<int32_t>& made = id.fKind == tRequiredId::tKind::kSound   ? sounds
                                        : id.fKind == tRequiredId::tKind::kVoice ? voices
                                                                                 : music;
        if (!made.contains(id.fId)) {
            missing += (missing.empty() ? "" : "\n") + ids.fFile + ":" + std::to_string(id.fLine) + ": no " +
                       KindName(id.fKind) + " " + std::to_string(id.fId) + " in the manifest";
        }
    }
    // Fails once, after the whole list, with one line of text per missing id.
    if (!missing.empty())
        nTools::Fail(missing);
}

}  // namespace nSndGen
