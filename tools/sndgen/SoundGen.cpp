/*
 * Turns a parsed manifest into two tab-separated tables and three zip archives of wave files, and
 * prints such files back as text. Run picks one of three modes from the arguments; the generating
 * one checks an id list, if given, and then calls Generate. There the table texts are compared
 * with the manifest through the game's own parsers before a sample is drawn, the drawn files go to
 * a stage folder, and the archives are built from that folder. The data folder is written last, so
 * a failure up to then leaves it as it was.
 */
#include "tools/sndgen/SoundGen.h"

#include "Vantor/Base/File/ZipWriter.h"
#include "Vantor/Base/Part/GenericException.h"
#include "sound/MusicList.h"
#include "sound/SoundTable.h"
#include "sound/TabTable.h"
#include "tools/common/ToolSupport.h"
#include "tools/sndgen/ManifestIds.h"
#include "tools/sndgen/WaveFile.h"
#include "tools/vqxzip/ZipTool.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace nSndGen {
namespace {

constexpr int32_t kMusicRate = 22050;
// The order sounds, voices, music must match the groups array in Generate, which pairs files and
// archives by index. The names serve as stage folders and, with ".zip" added, as output names.
constexpr const char* kArchiveNames[3] = {"VQXSounds", "VQXVoice", "VQXMusic"};

std::string Folded(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Cells joined by tabs, empty cells at the end dropped, ended by CR LF.
std::string Row(std::vector<std::string> cells)
{
    // Dropping stops at the last filled cell, so gaps inside a row keep their tabs: {"a", "", "b",
    // ""} becomes a, two tabs, b. A row of nothing but empty cells comes out as a bare line end.
    while (!cells.empty() && cells.back().empty())
        cells.pop_back();
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i)
        row += (i ? "\t" : "") + cells[i];
    return row + "\r\n";
}

// FNV-1a of a name: the noise seed of a music file.
uint32_t NameSeed(const std::string& name)
{
    uint32_t hash = 2166136261u;
    // The cast to uint8_t keeps a byte above 0x7F from being sign-extended where char is signed,
    // which would give another hash there. The product wraps modulo 2^32.
    for (char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Compares without case, and the first match wins. The pointer goes into manifest.fClasses, so it
// lasts only while that vector is unchanged; CheckRoundTrip subtracts the vector's start from it
// to get the class's index. Null means there is no such class.
const tClass* ClassNamed(const tManifest& manifest, const std::string& name)
{
    for (const tClass& entry : manifest.fClasses) {
        if (Folded(entry.fName) == Folded(name))
            return &entry;
    }
    return nullptr;
}

// The link columns of a category: LOOP, END (when a track has one) and each category
// bridged toward, in the order first named.
std::vector<std::string> LinkColumns(const tCategory& category)
{
    std::vector<std::string> columns;
    bool loop = false;
    bool end = false;
    for (const tTrack& track : category.fTracks) {
        loop = loop || !track.fLoop.empty();
        end = end || !track.fEnd.empty();
    }
    if (loop)
        columns.push_back("LOOP");
    if (end)
        columns.push_back("END");
    // Names are compared without case, so bridges toward "Battle" and "battle" share one column,
    // headed by the spelling met first.
    for (const tTrack& track : category.fTracks) {
        for (const tTransitionLink& bridge : track.fBridges) {
            bool known = false;
            for (const std::string& column : columns)
                known = known || Folded(column) == Folded(bridge.fCategory);
            if (!known)
                columns.push_back(bridge.fCategory);
        }
    }
    return columns;
}

std::string LinkOf(const tTrack& track, const std::string& column)
{
    if (column == "LOOP")
        return track.fLoop;
    if (column == "END")
        return track.fEnd;
    for (const tTransitionLink& bridge : track.fBridges) {
        if (Folded(bridge.fCategory) == Folded(column))
            return bridge.fTrack;
    }
    return {};
}

[[noreturn]] void Mismatch(const std::string& what)
{
    nTools::Fail("read back through the game's readers, " + what);
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    const std::string text = nTools::ReadWholeFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The music list of a text, read as the player reads it (trimmed).
void ReadMusicList(const std::string& text, ParseTabData& table, tMusicList& list, const std::string& what)
{
    table.SetTrim(true);
    table.Parse(text);
    bool read = false;
    // mRead reports trouble in two ways, a GenericException or a false result; both become a tool
    // error that begins with what, so callers need not tell them apart.
    try {
        read = list.mRead(table);
    } catch (const GenericException&) {
        nTools::Fail(what + ": the music list names an unknown category or holds an over-long name");
    }
    if (!read)
        nTools::Fail(what + ": the music list is malformed");
}

}  // namespace

std::string SoundTableText(const tManifest& manifest)
{
    // The header has 22 cells, and the sound rows below must keep to the same positions: loop is
    // cell 9, id cell 13, volume cell 21. Class rows use the first six and leave the file cell
    // empty.
    std::string text =
        Row({"kind",   "name", "file", "limit", "replace",  "extra", "",         "",          "", "loop",  "", "",
             "number", "id",   "",     "",      "priority", "class", "low rate", "high rate", "", "volume"});
    for (const tClass& entry : manifest.fClasses)
        text += Row({"class", entry.fName, "", std::to_string(entry.fLimit), entry.fNever ? "never" : "replace",
                     std::to_string(entry.fExtra)});
    for (const tSound& sound : manifest.fSounds) {
        // A cell left empty means the manifest gave no value. For id 17, file laser.wav, priority
        // 5, rates 20000 to 24000 and volume 80, cells 1 and 2 are "laser" and "laser.wav", 13 is
        // "17", 16 is "5", 18 and 19 hold the rates, and 20 and 21 are "1" and "80".
        std::vector<std::string> cells(22);
        cells[0] = "wave";
        cells[1] = sound.fFile.substr(0, sound.fFile.size() - 4);
        cells[2] = sound.fFile;
        cells[9] = sound.fLoop ? "yes" : "no";
        cells[12] = std::to_string(sound.fNumber);
        cells[13] = std::to_string(sound.fId);
        if (sound.fPriority >= 0)
            cells[16] = std::to_string(sound.fPriority);
        cells[17] = sound.fClass;
        // A high rate of 0 marks a sound without a rate range, and then both cells stay empty.
        // Priority and volume use a negative number for this instead, since 0 is written as a real
        // value there.
        if (sound.fPitchHigh > 0) {
            cells[18] = std::to_string(sound.fPitchLow);
            cells[19] = std::to_string(sound.fPitchHigh);
        }
        if (sound.fVolume >= 0) {
            cells[20] = "1";
            cells[21] = std::to_string(sound.fVolume);
        }
        text += Row(cells);
    }
    return text;
}

std::string MusicListText(const tManifest& manifest)
{
    std::string text;
    // Each category is a block: name and number, track count, link header, then one row per track.
    // If C1 bridges toward Battle by the track Battle_in, the header has a Battle column and the
    // row of C1 holds Battle_in under it; a track without that bridge has no text there.
    for (const tCategory& category : manifest.fCategories) {
        text += Row({category.fName, std::to_string(category.fNumber)});
        text += Row({std::to_string(category.fTracks.size())});
        const std::vector<std::string> columns = LinkColumns(category);
        std::vector<std::string> header{""};
        header.insert(header.end(), columns.begin(), columns.end());
        // Without links the header is a single empty cell, which Row would drop to a bare CR LF;
        // the line is written by hand to keep its tab.
        text += header.size() == 1 ? std::string("\t\r\n") : Row(header);
        for (const tTrack& track : category.fTracks) {
            std::vector<std::string> cells{track.fName};
            for (const std::string& column : columns)
                cells.push_back(LinkOf(track, column));
            text += Row(cells);
        }
    }
    return text;
}

std::vector<int16_t> SourceSamples(const tSound& sound)
{
    // The seed comes from the id alone, so moving a sound within the manifest does not change its
    // noise. The arithmetic is unsigned and wraps: id 1 gives 2654435762, id 2 gives 5308871523 -
    // 4294967296 = 1013904227. The multiplier is odd, so different ids give different seeds.
    const uint32_t seed = static_cast<uint32_t>(sound.fId) * 2654435761u + 1u;
    return DrawRecipe(sound.fRecipe, sound.fRate, sound.fChannels, seed);
}

std::vector<int16_t> SourceSamples(const tTrack& music)
{
    return DrawRecipe(music.fRecipe, kMusicRate, 2, NameSeed(music.fName));
}

tDrawnSounds DrawSounds(const tManifest& manifest)
{
    tDrawnSounds drawn;
    for (const tSound& sound : manifest.fSounds) {
        const tWaveFormat format{sound.fRate, sound.fChannels, sound.fBits, sound.fAdpcm};
        (sound.fVoice ? drawn.fVoices : drawn.fSounds)
            .push_back({sound.fFile, WriteWave(SourceSamples(sound), format)});
    }
    auto music = [&](const tTrack& track) {
        drawn.fMusic.push_back({track.fName + ".wav", WriteWave(SourceSamples(track), {kMusicRate, 2, 16, false})});
    };
    for (const tCategory& category : manifest.fCategories) {
        for (const tTrack& track : category.fTracks)
            music(track);
    }
    // Extras go into the music archive only; MusicListText does not list them, and CheckRoundTrip
    // does not look at them.
    for (const tTrack& track : manifest.fExtras)
        music(track);
    return drawn;
}

void CheckRoundTrip(const tManifest& manifest, const std::string& soundTable, const std::string& musicList)
{
    ParseVQXSoundTable table;
    table.Parse(soundTable);
    if (table.GetClassCount() != static_cast<int32_t>(manifest.fClasses.size()))
        Mismatch("the sound table has " + std::to_string(table.GetClassCount()) + " classes");
    // The reader knows a class by its place in the table, counted from 1, so manifest class i is i
    // + 1 here; 0 is kept for a sound without a class.
    for (size_t i = 0; i < manifest.fClasses.size(); ++i) {
        bool mayReplace = true;
        const int32_t limit = table.GetClassLimit(static_cast<int32_t>(i + 1), mayReplace);
        // mayReplace is the opposite of fNever, so the two being equal is the error.
        if (limit != manifest.fClasses[i].fLimit || mayReplace == manifest.fClasses[i].fNever ||
            table.GetClassColumn5(static_cast<int32_t>(i + 1)) != manifest.fClasses[i].fExtra)
            Mismatch("class " + manifest.fClasses[i].fName + " differs");
    }
    for (const tSound& sound : manifest.fSounds) {
        const std::string what = "sound " + std::to_string(sound.fId);
        const char* name = table.GetWaveName(sound.fId);
        if (!name || sound.fFile != name)
            Mismatch(what + " has another file name");
        if (table.IsLooping(sound.fId) != sound.fLoop || table.GetPriority(sound.fId) != sound.fPriority ||
            table.GetColumn12(sound.fId) != sound.fNumber)
            Mismatch(what + " differs in loop, priority or number");
        int32_t low = 0;
        int32_t high = 0;
        const bool pitch = table.GetRateRange(sound.fId, low, high);
        if (pitch != (sound.fPitchHigh > 0) || (pitch && (low != sound.fPitchLow || high != sound.fPitchHigh)))
            Mismatch(what + " differs in its rate range");
        int32_t first = 0;
        int32_t volume = 0;
        const bool hasVolume = table.GetVolume(sound.fId, first, volume);
        if (hasVolume != (sound.fVolume >= 0) || (hasVolume && volume != sound.fVolume))
            Mismatch(what + " differs in its volume");
        const int32_t classIndex = table.GetClassIndex(sound.fId);
        const tClass* expected = sound.fClass.empty() ? nullptr : ClassNamed(manifest, sound.fClass);
        const int32_t expectedIndex = expected ? static_cast<int32_t>(expected - manifest.fClasses.data()) + 1 : 0;
        if (classIndex != expectedIndex)
            Mismatch(what + " has another class");
    }

    ParseTabData musicTable;
    tMusicList list;
    ReadMusicList(musicList, musicTable, list, "the generated list");
    if (list.mCategories().size() != manifest.fCategories.size())
        Mismatch("the music list has " + std::to_string(list.mCategories().size()) + " categories");
    auto read = list.mCategories().begin();
    for (const tCategory& category : manifest.fCategories) {
        const tMusicCategory& got = *read++;
        const std::string what = "music category " + category.fName;
        if (got.fName != category.fName || got.fId != category.fNumber || got.fTracks.size() != category.fTracks.size())
            Mismatch(what + " differs in name, number or track count");
        size_t loops = 0;
        size_t ends = 0;
        size_t bridges = 0;
        for (size_t i = 0; i < category.fTracks.size(); ++i) {
            const tTrack& track = category.fTracks[i];
            if (got.fTracks[i] != track.fName)
                Mismatch(what + " has track " + got.fTracks[i] + " for " + track.fName);
            const tMusicLink* loop = tMusicCategory::Find(got.fLoopLinks, track.fName);
            const tMusicLink* end = tMusicCategory::Find(got.fEndLinks, track.fName);
            // A missing link reads as empty text, the manifest's own sign for no link, so one
            // comparison covers absent, extra and changed links of this track.
            if ((loop ? loop->fTarget : std::string()) != track.fLoop ||
                (end ? end->fTarget : std::string()) != track.fEnd)
                Mismatch(what + ", track " + track.fName + " differs in its LOOP or END link");
            loops += !track.fLoop.empty();
            ends += !track.fEnd.empty();
            for (const tTransitionLink& bridge : track.fBridges) {
                ++bridges;
                // A group knows its target by number while the manifest names it, so the name is
                // looked up first: toward Battle, the id found for Battle picks the group, and
                // this track's link in it must lead to the bridge's track.
                const tMusicCategory* target = list.mFindByName(bridge.fCategory.c_str());
                const tMusicLink* link = nullptr;
                for (const tMusicTransition& group : got.fTransitions) {
                    if (target && group.fTargetId == target->fId)
                        link = tMusicCategory::Find(group.fLinks, track.fName);
                }
                if (!link || link->fTarget != bridge.fTrack)
                    Mismatch(what + ", track " + track.fName + " lost its bridge toward " + bridge.fCategory);
            }
        }
        // The loop above proves that each manifest link was read; comparing totals proves that
        // nothing more was, such as a link filed under a track name the category does not have.
        size_t readBridges = 0;
        for (const tMusicTransition& group : got.fTransitions)
            readBridges += group.fLinks.size();
        if (got.fLoopLinks.size() != loops || got.fEndLinks.size() != ends || readBridges != bridges)
            Mismatch(what + " has links the manifest does not give");
    }
}

void Generate(const tManifest& manifest, const std::string& dataFolder, const std::string& stageFolder)
{
    const std::string soundTable = SoundTableText(manifest);
    const std::string musicList = MusicListText(manifest);
    CheckRoundTrip(manifest, soundTable, musicList);
    const tDrawnSounds drawn = DrawSounds(manifest);

    // The stage holds exactly this run's files, so no file of an older manifest gets
    // into an archive.
    const std::vector<tDrawnFile>* groups[3] = {&drawn.fSounds, &drawn.fVoices, &drawn.fMusic};
    // Kept in memory until all three are complete, so that a failure with the last archive does
    // not leave new files beside old ones in the data folder.
    std::vector<uint8_t> archives[3];
    for (int i = 0; i < 3; ++i) {
        const std::string folder = stageFolder + "/" + kArchiveNames[i];
        std::error_code error;
        // A folder that does not exist is no error for remove_all, so a first run passes.
        fs::remove_all(folder, error);
        if (error)
            nTools::Fail("cannot clear " + folder + ": " + error.message());
        fs::create_directories(folder, error);
        if (error)
            nTools::Fail("cannot make " + folder + ": " + error.message());
        for (const tDrawnFile& file : *groups[i])
            nTools::WriteOutput(folder + "/" + file.fName, file.fBytes);
        std::string why;
        if (!nZipWriter::Write(nVqxZip::CollectEntries(folder), {}, archives[i], why))
            nTools::Fail(folder + ": " + why);
    }
    const std::string out = dataFolder + "/assets/sound/";
    for (int i = 0; i < 3; ++i)
        nTools::WriteOutput(out + kArchiveNames[i] + ".zip", archives[i]);
    nTools::WriteOutput(out + "sounds.txt", soundTable);
    nTools::WriteOutput(out + "VQXMusic.txt", musicList);
}

std::string DumpSoundTable(const std::string& text)
{
    ParseVQXSoundTable table;
    table.Parse(text);
    std::ostringstream out;
    for (int32_t i = 1; i <= table.GetClassCount(); ++i) {
        bool mayReplace = true;
        const int32_t limit = table.GetClassLimit(i, mayReplace);
        out << "class " << i << "\tlimit " << limit << (mayReplace ? "" : "\tnever") << "\textra "
            << table.GetClassColumn5(i) << '\n';
    }
    // The capacity bounds the ids and is not a count of sounds, so ids without a row give a null
    // name and are passed over.
    for (int32_t id = 0; id < table.GetSoundCapacity(); ++id) {
        const char* name = table.GetWaveName(id);
        if (!name)
            continue;
        out << "sound " << id << '\t' << name << (table.IsLooping(id) ? "\tloops" : "") << "\tpriority "
            << table.GetPriority(id) << "\tclass " << table.GetClassIndex(id);
        int32_t low = 0;
        int32_t high = 0;
        if (table.GetRateRange(id, low, high))
            out << "\trate " << low << '-' << high;
        // low and high are used again here: the rate has been printed by now, and GetVolume puts
        // its first value in low, which is not shown, and the volume in high.
        if (table.GetVolume(id, low, high))
            out << "\tvolume " << high;
        out << '\n';
    }
    return out.str();
}

std::string DumpMusicList(const std::string& text)
{
    ParseTabData table;
    tMusicList list;
    ReadMusicList(text, table, list, "the music list");
    std::ostringstream out;
    for (const tMusicCategory& category : list.mCategories()) {
        out << "category " << category.fName << '\t' << category.fId << "\ttracks";
        for (const std::string& track : category.fTracks)
            out << ' ' << track;
        out << '\n';
        for (const tMusicLink& link : category.fLoopLinks)
            out << "\tloop " << link.fTrack << " -> " << link.fTarget << '\n';
        for (const tMusicLink& link : category.fEndLinks)
            out << "\tend " << link.fTrack << " -> " << link.fTarget << '\n';
        for (const tMusicTransition& group : category.fTransitions) {
            for (const tMusicLink& link : group.fLinks)
                out << "\ttoward " << group.fHeader->fName << ": " << link.fTrack << " -> " << link.fTarget << '\n';
        }
    }
    return out.str();
}

std::string Dump(const std::string& path)
{
    const std::string folded = Folded(path);
    if (folded.ends_with(".wav")) {
        tWaveInfo info;
        std::string error;
        if (!ReadWaveInfo(FileBytes(path), info, error))
            nTools::Fail(path + ": " + error);
        return DescribeWave(info) + "\n";
    }
    if (folded.ends_with(".zip"))
        return nVqxZip::Dump(path);
    // Must come before the ".txt" test, which a music list's name passes too: VQXMusic.txt ends in
    // "music.txt" once folded, while sounds.txt does not and goes on to the sound table.
    if (folded.ends_with("music.txt"))
        return DumpMusicList(nTools::ReadWholeFile(path));
    if (folded.ends_with(".txt"))
        return DumpSoundTable(nTools::ReadWholeFile(path));
    nTools::Fail(path + ": --dump reads .wav, .zip and .txt files");
}

std::vector<uint8_t> WaveOfRecipe(const std::string& recipe, const std::vector<std::string>& options,
                                  uint32_t& dataOffset, uint32_t& dataSize)
{
    // The recipe and options are checked as a manifest's sound line is.
    std::string line = "sound 1 wave.wav recipe=" + recipe;
    for (const std::string& option : options) {
        // An option without '=' gives npos, and substr then yields the whole option as the key.
        // The check keeps other settings of a sound line out of the text; the values are left to
        // ParseManifest.
        const std::string key = option.substr(0, option.find('='));
        if (key != "rate" && key != "channels" && key != "bits")
            nTools::Fail("--wave takes rate=, channels= and bits=, not \"" + option + "\"");
        line += " " + option;
    }
    const tManifest manifest = ParseManifest(line + "\n", "--wave");
    const tSound& sound = manifest.fSounds.at(0);
    tWaveFormat format;
    format.fRate = sound.fRate;
    format.fChannels = sound.fChannels;
    format.fBits = sound.fBits;
    std::vector<uint8_t> bytes = WriteWave(SourceSamples(sound), format);
    // The header is read back to find the samples, so the offset follows whatever WriteWave puts
    // before them.
    tWaveInfo info;
    std::string error;
    if (!ReadWaveInfo(bytes, info, error))
        nTools::Fail("--wave: " + error);
    dataOffset = info.fDataOffset;
    dataSize = info.fDataSize;
    return bytes;
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() == 2 && args[0] == "--dump") {
        out << Dump(args[1]);
        return 0;
    }
    if (args.size() >= 3 && args.size() <= 6 && args[0] == "--wave") {
        uint32_t offset = 0;
        uint32_t size = 0;
        const std::vector<uint8_t> bytes =
            WaveOfRecipe(args[2], std::vector<std::string>(args.begin() + 3, args.end()), offset, size);
        nTools::WriteOutput(args[1], bytes);
        out << "data " << offset << " " << size << "\n";
        return 0;
    }
    const bool withIds = args.size() == 6 && args[4] == "--ids";
    // The count is tested first, so args[0] and args[2] exist when they are read. A leading "--"
    // catches a mistyped or incomplete mode, which would otherwise be taken for a manifest path.
    if ((args.size() != 4 && !withIds) || args[2] != "--stage" || args[0].starts_with("--")) {
        out << "usage: sndgen <manifest> <data folder> --stage <folder> [--ids <id list>]\n"
               "       sndgen --dump <file>\n"
               "       sndgen --wave <file> <recipe> rate=<hz> channels=<1|2> bits=<8|16>\n";
        return 2;
    }
    const tManifest manifest = ParseManifest(nTools::ReadWholeFile(args[0]), args[0]);
    // The ids are checked before Generate, which is what keeps a failing list from touching the
    // stage or the data folder.
    if (withIds)
        CheckManifestIds(manifest, ParseIdList(nTools::ReadWholeFile(args[5]), args[5]));
    Generate(manifest, args[1], args[3]);
    return 0;
}

}  // namespace nSndGen
