#pragma once
// The ids a manifest must make: an id list names, one a line, the sounds, voice lines
// and music categories some part of the game plays, so that a manifest missing one of
// them fails the build rather than the battle going quiet.
//
//   sound <id>       a row of the sound table, in either archive
//   voice <id>       a row of the sound table whose file is in the voice archive
//   music <number>   a music category with at least one track
//   <kind> <first>-<last>   every id of the range, both ends included
//
// Blank lines and '#' lines are comments. A sound or voice id listed twice (in either
// kind: both are rows of the one sound table), or a music category listed twice, is
// refused.
#include "tools/sndgen/SoundManifest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nSndGen {

struct tRequiredId {
    enum class tKind { kSound, kVoice, kMusic };
    tKind fKind = tKind::kSound;
    int32_t fId = 0;
    int fLine = 0;
};

struct tIdList {
    std::string fFile;
    std::vector<tRequiredId> fIds;
};

// The list of a text; file names it in errors ("file:line: what"), a malformed line or an
// id listed twice failing it.
tIdList ParseIdList(const std::string& text, const std::string& file);

// Fails (tToolError) naming every id of the list the manifest does not make, each with
// the list's file and line.
void CheckManifestIds(const tManifest& manifest, const tIdList& ids);

}  // namespace nSndGen
