#pragma once
// The music list ("assets\sound\VQXMusic.txt"): blocks of a header row (name, number),
// a count row (N > 0), a column row (column 0 empty; "LOOP", "END" or a category name
// per further column) and N track rows (track name, then a link cell or nothing under
// each column). A LOOP cell names the next track, an END cell the closing track, a
// category cell the bridging track toward that category ("<its category>_...").
// Words and names compare without regard to case.
//
// Read with trimming, in two passes: a malformed block (missing number, zero count, a
// block cut short) makes Load false; a header or link naming no category, a link cell
// without "_", a category name of 32 characters or more and a track or link text of 16
// or more throw GenericException. Names are kept as written; ".wav" is added only when
// a track is opened.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class ParseTabData;
struct tMusicCategory;

struct tMusicLink {
    std::string fTrack;
    std::string fTarget;
    tMusicCategory* fCategory = nullptr;
};

struct tMusicTransition {
    static constexpr int32_t kKindTransition = 2;
    uint16_t fOwnerId = 0;
    uint16_t fTargetId = 0;
    int32_t fKind = kKindTransition;
    tMusicCategory* fOwner = nullptr;
    tMusicCategory* fHeader = nullptr;
    std::vector<tMusicLink> fLinks;
};

struct tMusicCategory {
    static constexpr size_t kMaxName = 31;
    static constexpr size_t kMaxTrack = 15;

    uint16_t fId = 0;
    std::string fName;
    std::vector<std::string> fTracks;
    // The track to hand out next, by position.
    size_t fNext = 0;
    std::vector<tMusicLink> fLoopLinks;
    std::vector<tMusicLink> fEndLinks;
    std::vector<tMusicTransition> fTransitions;

    // The link of that track (any case), or null.
    static const tMusicLink* Find(const std::vector<tMusicLink>& links, const std::string& track);
    tMusicTransition* mTransitionToward(uint16_t id);
};

class tMusicList {
public:
    // Reads the list's tab table; see the file's contract.
    bool mRead(ParseTabData& table);

    tMusicCategory* mFind(uint16_t id);
    tMusicCategory* mFindByName(const char* name);
    const std::list<tMusicCategory>& mCategories() const { return fCategories; }

private:
    bool mReadCategories(ParseTabData& table);
    void mReadLinks(ParseTabData& table);

    // Stable addresses: links point at categories.
    std::list<tMusicCategory> fCategories;
};

// ASCII case-insensitive equality.
bool SameText(const std::string& a, const std::string& b);
