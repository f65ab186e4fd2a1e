/*
 * Turns the text of a manifest into a tManifest and stops at the first broken rule with an error
 * naming file and line. mParse walks the lines in order and picks a method by the first word; that
 * method checks the words, claims the names and appends an entry. Classes and categories must
 * stand above the lines that use them, but tracks may link forward, so mCheckLinks judges links
 * after the last line. Claimed names are kept in folded case, and fLine holds the line a failure
 * is reported at. RecipeFrames stands apart from the parser and measures a recipe in frames.
 */
#include "tools/sndgen/SoundManifest.h"

#include "tools/common/ToolSupport.h"

#include <map>
#include <set>

namespace nSndGen {
namespace {

// Works out to 1048575, the highest id accepted; 1048576 is refused.
constexpr int32_t kMaxId = (1 << 20) - 1;
constexpr size_t kMaxCategoryName = 31;
constexpr size_t kMaxTrackName = 15;
constexpr size_t kMaxFileName = 200;
// A minute per step and ten per sound keep a slip of the pen from filling the disk.
constexpr int64_t kMaxStepMillis = 60'000;
constexpr int64_t kMaxSoundMillis = 600'000;

// Lowers A to Z only and leaves other bytes alone, so the result does not depend on the locale.
// Names are compared and claimed in this form, while the manifest mostly keeps them as written.
std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// Gives one part more than there are separators, keeping empty ones: "a,,b" makes "a", "" and "b".
// Even an empty text makes one empty part, so callers may read parts[0] without a check.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Holds the state of one parse. The sets only detect duplicates and resolve names; what the caller
// gets is fManifest.
class tParser {
public:
    tParser(const std::string& file) : fFile(file) {}

    tManifest mParse(const std::string& text);

private:
    // Reports at fLine, so fLine must already be the line at fault. It does not return, which lets
    // the code after a failed check rely on what was checked.
    [[noreturn]] void mFail(const std::string& what) const { nTools::FailAt(fFile, fLine, what); }
    // Both bounds are inclusive, and callers choose them to fit int32_t, which is why they can
    // cast the result without a further check.
    int64_t mNumber(const std::string& word, int64_t low, int64_t high, const std::string& what) const
    {
        return nTools::ParseNumber(word, low, high, what, fFile, fLine);
    }
    // The "key=value" options after the first fixed words; a key given twice or not
    // in allowed fails.
    std::map<std::string, std::string> mOptions(const std::vector<std::string>& words, size_t first,
                                                const std::set<std::string>& allowed) const;
    bool mYesNo(const std::map<std::string, std::string>& options, const std::string& key, bool otherwise) const;
    std::vector<tStep> mRecipe(const std::map<std::string, std::string>& options) const;
    std::string mName(const std::string& word, size_t limit, const std::string& what) const;
    void mClaim(std::set<std::string>& taken, const std::string& name, const std::string& what) const;

    void mClass(const std::vector<std::string>& words);
    void mSound(const std::vector<std::string>& words);
    void mCategory(const std::vector<std::string>& words);
    void mTrack(const std::vector<std::string>& words, bool extra);
    void mCheckLinks();

    std::string fFile;
    // Set by mParse for each item, then moved back to earlier lines by mCheckLinks so that late
    // errors still point at the entry concerned.
    int fLine = 0;
    tManifest fManifest;
    std::set<std::string> fClassNames;
    // Index 0 is the sounds archive and 1 the voice archive; the same file name may appear once in
    // each.
    std::set<std::string> fSoundFiles[2];
    // Shared by both archives, so a voice sound cannot reuse the id of an ordinary one.
    std::set<int32_t> fIds;
    std::set<std::string> fCategoryNames;
    // Tracks of all categories and extras share this set, since links name a music file without
    // saying where it is listed.
    std::set<std::string> fMusicFiles;
};

std::map<std::string, std::string> tParser::mOptions(const std::vector<std::string>& words, size_t first,
                                                     const std::set<std::string>& allowed) const
{
    std::map<std::string, std::string> options;
    for (size_t i = first; i < words.size(); ++i) {
        // The first '=' splits the word, so a value may itself contain '='. A word that begins
        // with '=' has no key and is refused.
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0)
            mFail("\"" + words[i] + "\" is not key=value");
        std::string key = words[i].substr(0, equals);
        const std::string value = words[i].substr(equals + 1);
        // "to:" in the allowed set stands for a whole family of keys, one per target category.
        // Where it is not listed, as for an extra, "to:b" falls through to the unknown option
        // error.
        const bool bridge = key.starts_with("to:") && allowed.count("to:");
        if (!bridge && !allowed.count(key))
            mFail("unknown option \"" + key + "\"");
        // Folding the category makes "to:B" and "to:b" the same key, so giving both counts as a
        // repeat. The bridge keeps this folded name: "to:B=B_in" is stored with category "b".
        if (bridge)
            key = "to:" + Folded(key.substr(3));
        if (!options.emplace(key, value).second)
            mFail("option \"" + key + "\" given twice");
    }
    return options;
}

// An absent key yields the given default, but a key that is present must say exactly "yes" or
// "no"; "Yes" or an empty value fails.
bool tParser::mYesNo(const std::map<std::string, std::string>& options, const std::string& key, bool otherwise) const
{
    const auto found = options.find(key);
    if (found == options.end())
        return otherwise;
    if (found->second == "yes")
        return true;
    if (found->second == "no")
        return false;
    mFail(key + " must be yes or no, not \"" + found->second + "\"");
}

// Reads steps in the order written, since that is the order they are joined in. An empty "recipe="
// still gives one empty step, which fails as an unknown kind, so a returned recipe has at least
// one step.
std::vector<tStep> tParser::mRecipe(const std::map<std::string, std::string>& options) const
{
    const auto found = options.find("recipe");
    if (found == options.end())
        mFail("recipe= is missing");
    std::vector<tStep> steps;
    int64_t total = 0;
    for (const std::string& text : Split(found->second, ',')) {
        const std::vector<std::string> parts = Split(text, ':');
        tStep step;
        // Counts the parts a step must have, its kind word included: "tone:440:100" has 3.
        size_t need = 0;
        if (parts[0] == "tone") {
            step.fKind = tStep::tKind::kTone;
            need = 3;
        } else if (parts[0] == "sweep") {
            step.fKind = tStep::tKind::kSweep;
            need = 4;
        } else if (parts[0] == "noise") {
            step.fKind = tStep::tKind::kNoise;
            need = 2;
        } else if (parts[0] == "silence") {
            step.fKind = tStep::tKind::kSilence;
            need = 2;
        } else {
            mFail("unknown recipe step \"" + text + "\"");
        }
        // Every kind but silence takes one more part, the percent. "noise:10" and "noise:10:80"
        // both pass, while "silence:5:80" is refused.
        const bool percent = step.fKind != tStep::tKind::kSilence;
        if (parts.size() != need && !(percent && parts.size() == need + 1))
            mFail("recipe step \"" + text + "\" has the wrong number of values");
        // Walks over the values after the kind word. For "sweep:100:200:50:30" it takes 100 and
        // 200 as frequencies, 50 as the length, then stands at 4 of 5 parts, so 30 is the percent.
        // The count check above keeps these reads inside parts.
        size_t at = 1;
        if (step.fKind == tStep::tKind::kTone || step.fKind == tStep::tKind::kSweep)
            step.fFrom = static_cast<int32_t>(mNumber(parts[at++], 1, 20000, "frequency"));
        if (step.fKind == tStep::tKind::kSweep)
            step.fTo = static_cast<int32_t>(mNumber(parts[at++], 1, 20000, "frequency"));
        step.fMillis = static_cast<int32_t>(mNumber(parts[at++], 1, kMaxStepMillis, "length in ms"));
        // Without a percent the step keeps its default of 50.
        if (at < parts.size())
            step.fPercent = static_cast<int32_t>(mNumber(parts[at], 0, 100, "amplitude in percent"));
        total += step.fMillis;
        steps.push_back(step);
    }
    // Checked on the sum, as steps that are each within bounds can still be too long together: ten
    // of 60000 ms make exactly 600000 and pass, one more millisecond fails.
    if (total > kMaxSoundMillis)
        mFail("the recipe lasts " + std::to_string(total) + " ms, more than " + std::to_string(kMaxSoundMillis));
    return steps;
}

// Returns the word unchanged if it passes. As empty words are refused, an empty link or class name
// in the manifest can mean "not given". The ban on '=' also catches an option standing where a
// name belongs, as in "class limit=4".
std::string tParser::mName(const std::string& word, size_t limit, const std::string& what) const
{
    if (word.empty() || word.size() > limit)
        mFail(what + " \"" + word + "\" must have 1 to " + std::to_string(limit) + " characters");
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        // Codes up to 32 are the control characters and the blank; 127 is DEL, and the codes above
        // it lie outside ASCII. A quoted name with a blank in it therefore fails too.
        if (byte <= 32 || byte >= 127 || c == '/' || c == '\\' || c == '=')
            mFail(what + " \"" + word + "\" may hold only printable ASCII without '/', '\\' and '='");
    }
    return word;
}

// Compares in folded case, so "Weapons" after "weapons" is a repeat. The message shows the name as
// the user wrote it.
void tParser::mClaim(std::set<std::string>& taken, const std::string& name, const std::string& what) const
{
    if (!taken.insert(Folded(name)).second)
        mFail(what + " \"" + name + "\" is given twice");
}

void tParser::mClass(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        mFail("class needs a name");
    // Options start at word 2 because word 0 is the item and word 1 the name.
    const auto options = mOptions(words, 2, {"limit", "replace", "extra"});
    tClass entry;
    entry.fLine = fLine;
    entry.fName = mName(words[1], 63, "class name");
    mClaim(fClassNames, entry.fName, "class");
    const auto limit = options.find("limit");
    if (limit == options.end())
        mFail("limit= is missing");
    entry.fLimit = static_cast<int32_t>(mNumber(limit->second, 0, 1000, "limit"));
    if (const auto replace = options.find("replace"); replace != options.end()) {
        if (replace->second != "never" && replace->second != "yes")
            mFail("replace must be never or yes, not \"" + replace->second + "\"");
        // "yes" gives the same result as leaving the option out.
        entry.fNever = replace->second == "never";
    }
    if (const auto extra = options.find("extra"); extra != options.end())
        entry.fExtra = static_cast<int32_t>(mNumber(extra->second, -1000000, 1000000, "extra"));
    fManifest.fClasses.push_back(entry);
}

void tParser::mSound(const std::vector<std::string>& words)
{
    if (words.size() < 3)
        mFail("sound needs an id and a file name");
    const auto options = mOptions(words, 3,
                                  {"recipe", "archive", "class", "rate", "channels", "bits", "adpcm", "loop",
                                   "priority", "pitch", "volume", "number"});
    tSound sound;
    sound.fLine = fLine;
    sound.fId = static_cast<int32_t>(mNumber(words[1], 0, kMaxId, "sound id"));
    // Ids are claimed as numbers, so two spellings of the same value would still collide.
    if (!fIds.insert(sound.fId).second)
        mFail("sound id " + std::to_string(sound.fId) + " is given twice");
    sound.fFile = mName(words[2], kMaxFileName, "file name");
    if (!Folded(sound.fFile).ends_with(".wav"))
        mFail("file name \"" + sound.fFile + "\" must end in .wav");
    if (const auto archive = options.find("archive"); archive != options.end()) {
        if (archive->second != "sounds" && archive->second != "voice")
            mFail("archive must be sounds or voice, not \"" + archive->second + "\"");
        sound.fVoice = archive->second == "voice";
    }
    // The archive must be read before this, as it decides which set the name is claimed in.
    mClaim(fSoundFiles[sound.fVoice ? 1 : 0], sound.fFile, "file");
    if (const auto name = options.find("class"); name != options.end()) {
        // Looked up among the classes read so far, hence the class line must come first. The entry
        // keeps the sound's own spelling, so code that matches it to a tClass has to ignore case.
        if (!fClassNames.count(Folded(name->second)))
            mFail("class \"" + name->second + "\" is not defined above");
        sound.fClass = name->second;
    }
    if (const auto rate = options.find("rate"); rate != options.end())
        sound.fRate = static_cast<int32_t>(mNumber(rate->second, 4000, 48000, "rate"));
    if (const auto channels = options.find("channels"); channels != options.end())
        sound.fChannels = static_cast<int32_t>(mNumber(channels->second, 1, 2, "channels"));
    if (const auto bits = options.find("bits"); bits != options.end()) {
        // The range lets 9 to 15 through, so the two legal widths are tested separately.
        sound.fBits = static_cast<int32_t>(mNumber(bits->second, 8, 16, "bits"));
        if (sound.fBits != 8 && sound.fBits != 16)
            mFail("bits must be 8 or 16");
    }
    sound.fAdpcm = mYesNo(options, "adpcm", false);
    // Needs fBits in its final state, so it follows the bits option. With bits left out the
    // default of 16 satisfies it.
    if (sound.fAdpcm && sound.fBits != 16)
        mFail("adpcm=yes codes a 16-bit source: bits must be 16");
    sound.fLoop = mYesNo(options, "loop", false);
    if (const auto priority = options.find("priority"); priority != options.end())
        sound.fPriority = static_cast<int32_t>(mNumber(priority->second, 0, 1000, "priority"));
    if (const auto pitch = options.find("pitch"); pitch != options.end()) {
        // A minus sign also splits, so "-5-3000" gives three parts and is refused.
        const std::vector<std::string> range = Split(pitch->second, '-');
        if (range.size() != 2)
            mFail("pitch must be <low>-<high>");
        sound.fPitchLow = static_cast<int32_t>(mNumber(range[0], 1000, 96000, "lowest rate"));
        // The low end serves as the lower bound of the high end: "3000-2000" fails as out of
        // range, while equal ends pass.
        sound.fPitchHigh = static_cast<int32_t>(mNumber(range[1], sound.fPitchLow, 96000, "highest rate"));
    }
    if (const auto volume = options.find("volume"); volume != options.end())
        sound.fVolume = static_cast<int32_t>(mNumber(volume->second, 0, 100, "volume"));
    if (const auto number = options.find("number"); number != options.end())
        sound.fNumber = static_cast<int32_t>(mNumber(number->second, -1000000, 1000000, "number"));
    sound.fRecipe = mRecipe(options);
    fManifest.fSounds.push_back(std::move(sound));
}

void tParser::mCategory(const std::vector<std::string>& words)
{
    if (words.size() != 3)
        mFail("category needs a name and a number, nothing else");
    tCategory category;
    category.fLine = fLine;
    category.fName = mName(words[1], kMaxCategoryName, "category name");
    // Tested in folded case, so "Loop" and "END" are refused as well.
    if (Folded(category.fName) == "loop" || Folded(category.fName) == "end")
        mFail("a category cannot be named " + category.fName + ": the list reads it as a link column");
    mClaim(fCategoryNames, category.fName, "category");
    category.fNumber = static_cast<int32_t>(mNumber(words[2], 0, 0xFFFE, "category number"));
    for (const tCategory& other : fManifest.fCategories) {
        if (other.fNumber == category.fNumber)
            mFail("category number " + words[2] + " is given twice");
    }
    // Added without tracks; the track lines below fill it in.
    fManifest.fCategories.push_back(category);
}

// Handles both item kinds. A track has its category before its name, an extra has only the name,
// so fixed is the index of the first option and fixed - 1 that of the name.
void tParser::mTrack(const std::vector<std::string>& words, bool extra)
{
    const size_t fixed = extra ? 2 : 3;
    if (words.size() < fixed)
        mFail(extra ? "extra needs a name" : "track needs a category and a name");
    // Points into fManifest.fCategories, so nothing may be added to that vector before the track
    // is stored at the end; growth could move the entries and leave the pointer dangling.
    tCategory* category = nullptr;
    if (!extra) {
        for (tCategory& candidate : fManifest.fCategories) {
            if (Folded(candidate.fName) == Folded(words[1]))
                category = &candidate;
        }
        if (!category)
            mFail("category \"" + words[1] + "\" is not defined above");
    }
    // An extra allows only a recipe, so a link on it is an unknown option.
    const auto options =
        extra ? mOptions(words, fixed, {"recipe"}) : mOptions(words, fixed, {"recipe", "loop", "end", "to:"});
    tTrack track;
    track.fLine = fLine;
    track.fName = mName(words[fixed - 1], kMaxTrackName, "track name");
    if (track.fName.find('.') != std::string::npos)
        mFail("track name \"" + track.fName + "\" takes no extension (the player adds .wav)");
    mClaim(fMusicFiles, track.fName, "music file");
    // The map hands out keys in sorted order, so bridges end up ordered by folded category name,
    // not as typed. "recipe" matches no branch here and is read by mRecipe below.
    for (const auto& [key, value] : options) {
        if (key == "loop")
            track.fLoop = mName(value, kMaxTrackName, "LOOP link");
        else if (key == "end")
            track.fEnd = mName(value, kMaxTrackName, "END link");
        else if (key.starts_with("to:"))
            track.fBridges.push_back({key.substr(3), mName(value, kMaxTrackName, "bridging track")});
    }
    track.fRecipe = mRecipe(options);
    if (extra)
        fManifest.fExtras.push_back(std::move(track));
    else
        category->fTracks.push_back(std::move(track));
}

// Runs once the whole manifest is read, because a track may link to one further down: A1 can loop
// to A2 while A2 loops back to A1.
void tParser::mCheckLinks()
{
    auto categoryOf = [&](const std::string& name) -> const tCategory* {
        for (const tCategory& category : fManifest.fCategories) {
            if (Folded(category.fName) == Folded(name))
                return &category;
        }
        return nullptr;
    };
    for (const tCategory& category : fManifest.fCategories) {
        if (category.fTracks.empty()) {
            // Without this the error would carry the number of the last item read.
            fLine = category.fLine;
            mFail("category \"" + category.fName + "\" has no track");
        }
        for (const tTrack& track : category.fTracks) {
            fLine = track.fLine;
            // An empty string means the link was not given, as mName lets no empty link through.
            for (const std::string& link : {track.fLoop, track.fEnd}) {
                if (!link.empty() && !fMusicFiles.count(Folded(link)))
                    mFail("link \"" + link + "\" names no track or extra of the manifest");
            }
            for (const tTransitionLink& bridge : track.fBridges) {
                if (!categoryOf(bridge.fCategory))
                    mFail("category \"" + bridge.fCategory + "\" of a bridge is not defined");
                if (Folded(bridge.fCategory) == Folded(category.fName))
                    mFail("a bridge leads to another category, not to \"" + category.fName + "\"");
                // Cuts at the first '_': "B_in" gives "B", which must be a category of the
                // manifest in any case.
                const size_t cut = bridge.fTrack.find('_');
                if (cut == std::string::npos || !categoryOf(bridge.fTrack.substr(0, cut)))
                    mFail("bridging track \"" + bridge.fTrack + "\" must begin with a category name and '_'");
                if (!fMusicFiles.count(Folded(bridge.fTrack)))
                    mFail("bridging track \"" + bridge.fTrack + "\" names no track or extra of the manifest");
            }
        }
    }
}

tManifest tParser::mParse(const std::string& text)
{
    for (const nTools::tLine& line : nTools::SplitLines(text)) {
        if (nTools::IsComment(line.fText))
            continue;
        fLine = line.fNumber;
        // Tested before the words are split, and after comments are skipped, so a comment may
        // contain tabs.
        if (line.fText.find('\t') != std::string::npos)
            mFail("tabs are not allowed (the tables are tab-separated)");
        const std::vector<std::string> words = nTools::SplitWords(line, fFile);
        if (words[0] == "class")
            mClass(words);
        else if (words[0] == "sound")
            mSound(words);
        else if (words[0] == "category")
            mCategory(words);
        else if (words[0] == "track")
            mTrack(words, false);
        else if (words[0] == "extra")
            mTrack(words, true);
        else
            mFail("unknown item \"" + words[0] + "\"");
    }
    // Must follow the loop, when the categories and music file names are complete.
    mCheckLinks();
    // Moves the result out and leaves the sets filled, so a parser serves for one text;
    // ParseManifest makes a new one per call.
    return std::move(fManifest);
}

}  // namespace

tManifest ParseManifest(const std::string& text, const std::string& file)
{
    return tParser(file).mParse(text);
}

// Rounds down step by step, not once at the end: steps of 100, 50, 10 and 5 ms at 11025 Hz give
// 1102 + 551 + 110 + 55 = 1818 frames, where 165 ms in one step gives 1819. The 64-bit product
// matters, as 60000 ms at 48000 Hz is 2880000000 before the division, beyond int32_t.
int64_t RecipeFrames(const std::vector<tStep>& recipe, int32_t rate)
{
    int64_t frames = 0;
    for (const tStep& step : recipe)
        frames += int64_t{step.fMillis} * rate / 1000;
    return frames;
}

}  // namespace nSndGen
