#pragma once
// sndgen: the game's sounds, sound table, music list and sound archives from a manifest
// (SoundManifest.h).
//
//   sndgen <manifest> <data folder> --stage <folder> [--ids <id list>]
//       writes into <data folder>/assets/sound/: "sounds.txt", "VQXMusic.txt" and the
//       stored archives "VQXSounds.zip", "VQXVoice.zip" and "VQXMusic.zip" (the game
//       finds them as "assets/sound/...", "Assets\SOUND\VQXMusic.zip" and
//       "assets\sound\VQXMusic.txt"); the WAV files are first laid out below the stage
//       folder, one folder per archive, and packed by vqxzip's folder reading; with an
//       id list (ManifestIds.h), nothing is written unless the manifest makes each id
//   sndgen --dump <file>
//       a .wav file's headers, a .zip archive's entries (as vqxzip shows them), a music
//       list (a .txt whose name ends in "music.txt",
//       any case) or a sound table (any other .txt), the tables as the game reads them
//   sndgen --wave <file> <recipe> rate=<hz> channels=<1|2> bits=<8|16>
//       one PCM WAV file of a recipe (the options in any order, each at most once,
//       defaults as for a manifest's sound); prints "data <offset> <bytes>", where its
//       samples sit in the file
//
// The manifest is parsed and every file drawn before anything is written; the tables
// are read back through the game's readers and must give the manifest's rows. The
// same manifest always gives the same bytes.
#include "tools/sndgen/SoundManifest.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace nSndGen {

// The table texts of a manifest (tab-separated, CR LF line ends).
std::string SoundTableText(const tManifest& manifest);
std::string MusicListText(const tManifest& manifest);

// The interleaved 16-bit frames a sound or music track is drawn as, before coding.
std::vector<int16_t> SourceSamples(const tSound& sound);
std::vector<int16_t> SourceSamples(const tTrack& music);

// The files of a manifest, drawn: names as the archives hold them.
struct tDrawnFile {
    std::string fName;
    std::vector<uint8_t> fBytes;
};
struct tDrawnSounds {
    std::vector<tDrawnFile> fSounds;
    std::vector<tDrawnFile> fVoices;
    std::vector<tDrawnFile> fMusic;
};
tDrawnSounds DrawSounds(const tManifest& manifest);

// Fails (tToolError) when the tables, read through the game's readers, differ from the
// manifest.
void CheckRoundTrip(const tManifest& manifest, const std::string& soundTable, const std::string& musicList);

void Generate(const tManifest& manifest, const std::string& dataFolder, const std::string& stageFolder);

std::string DumpSoundTable(const std::string& text);
std::string DumpMusicList(const std::string& text);
std::string Dump(const std::string& path);

// The --wave file of a recipe and its options; offset and size of its samples.
std::vector<uint8_t> WaveOfRecipe(const std::string& recipe, const std::vector<std::string>& options,
                                  uint32_t& dataOffset, uint32_t& dataSize);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nSndGen
