#pragma once
// The manifest sndgen reads: the game's sound classes, its sounds with the recipe each
// is drawn from, and its music categories with their tracks and links. One item a line,
// blank-separated words, "key=value" options in any order; blank lines and '#' lines
// are comments.
//
//   class <name> limit=<n> [replace=never|yes] [extra=<n>]
//       a class row: at most n sounds of it at once (0: no limit); "never" forbids
//       taking over a channel of the class; extra is the row's column 5
//   sound <id> <file.wav> recipe=<steps> [archive=sounds|voice] [class=<name>]
//         [rate=<hz>] [channels=1|2] [bits=8|16] [adpcm=yes|no] [loop=yes|no]
//         [priority=<n>] [pitch=<low>-<high>] [volume=<percent>] [number=<n>]
//       a sound row and its WAV entry in the sound (default) or voice archive;
//       22050 Hz, mono, 16-bit PCM unless told otherwise; adpcm=yes writes IMA ADPCM
//       (format tag 17) coded from the 16-bit source; number is column 12
//   category <name> <number>
//       a music category, in list order
//   track <category> <name> recipe=<steps> [loop=<track>] [end=<track>]
//         [to:<category>=<track>]...
//       a track of the category's list: its LOOP link, its END (closing) link and a
//       bridging track toward another category, whose name begins "<its category>_"
//   extra <name> recipe=<steps>
//       a music file outside every list (closing and bridging tracks)
//
// Music is 22050 Hz, 16-bit, stereo PCM, the player's fixed format. A recipe is steps
// joined by ',': "tone:<hz>:<ms>[:<percent>]", "sweep:<hz>:<hz>:<ms>[:<percent>]",
// "noise:<ms>[:<percent>]", "silence:<ms>"; the percent is of full scale (default 50).
// A stereo sound's right channel is the left one at half the amplitude.
//
// Everything is checked before anything is written: ids 0 to 1048575 and each once,
// names once each (any case), class and category names as the tables bound them (a
// category name below 32 characters, track names below 16), every link naming a music
// file the manifest makes, file names without blanks, tabs, '/' or '\'.
#include <cstdint>
#include <string>
#include <vector>

namespace nSndGen {

struct tStep {
    enum class tKind { kTone, kSweep, kNoise, kSilence };
    tKind fKind = tKind::kSilence;
    int32_t fFrom = 0;  // hz
    int32_t fTo = 0;    // hz (sweep)
    int32_t fMillis = 0;
    int32_t fPercent = 50;
};

struct tClass {
    int fLine = 0;
    std::string fName;
    int32_t fLimit = 0;
    bool fNever = false;
    int32_t fExtra = 0;
};

struct tSound {
    int fLine = 0;
    int32_t fId = 0;
    std::string fFile;
    bool fVoice = false;
    std::string fClass;  // empty: none
    int32_t fRate = 22050;
    int32_t fChannels = 1;
    int32_t fBits = 16;
    bool fAdpcm = false;
    bool fLoop = false;
    int32_t fPriority = -1;  // -1: no column 16
    int32_t fPitchLow = 0;
    int32_t fPitchHigh = 0;  // 0: no pitch range
    int32_t fVolume = -1;    // -1: no volume pair
    int32_t fNumber = 0;
    std::vector<tStep> fRecipe;
};

struct tTransitionLink {
    std::string fCategory;
    std::string fTrack;
};

struct tTrack {
    int fLine = 0;
    std::string fName;
    std::string fLoop;
    std::string fEnd;
    std::vector<tTransitionLink> fBridges;
    std::vector<tStep> fRecipe;
};

struct tCategory {
    int fLine = 0;
    std::string fName;
    int32_t fNumber = 0;
    std::vector<tTrack> fTracks;
};

struct tManifest {
    std::vector<tClass> fClasses;
    std::vector<tSound> fSounds;
    std::vector<tCategory> fCategories;
    std::vector<tTrack> fExtras;  // no links
};

// The manifest of a text; file names the input in errors ("file:line: what").
tManifest ParseManifest(const std::string& text, const std::string& file);

// The frames a recipe makes at a rate.
int64_t RecipeFrames(const std::vector<tStep>& recipe, int32_t rate);

}  // namespace nSndGen
