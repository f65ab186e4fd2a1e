/*
 * Makes one sample character in two forms, the server's own class and a plain struct, and carries
 * the plain one to and from bytes. The stream holds no field names or types, so the writer and the
 * reader must visit the same fields in the same order and widths. Each list of varying length is
 * led by a 32-bit count, which the reader uses to size its vector before filling it. A field added
 * to the struct therefore needs a matching line in both functions, at the same place.
 */
#pragma once
// The benchmarks' server character with six cached ships, and the same fields as the
// record streams them for the inline codec of PlainStream.h.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "PlainStream.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// A server character's fields as the record streams them, with the ship cache entries.
struct tPlainCacheEntry {
    uint32_t fID = 0, fBPV = 0, fClassType = 0;
    std::string fClassName;
    float fHealth = 0;
    std::string fName;
    uint32_t fFlags = 0;
};

struct tPlainCharacter {
    uint32_t fID = 0, fLockID = 0, fLastLoggedOn = 0;
    std::vector<uint32_t> fBids;
    std::vector<tPlainCacheEntry> fShips;
    std::string fName;
    // The length is fixed, so no count goes before these words: they take 64 bytes in every
    // record. The same holds for fTail with its 24.
    uint32_t fWords[16] = {};
    std::string fLogon;
    std::vector<std::string> fMissions;
    std::string fAddress, fTitle;
    uint32_t fTail[6] = {};
};

inline void PlainWriteCharacter(tPlainWriter& out, const tPlainCharacter& c)
{
    out.Put(c.fID).Put(c.fLockID).Put(c.fLastLoggedOn).Put(uint32_t(c.fBids.size()));
    for (const uint32_t bid : c.fBids)
        out.Put(bid);
    out.Put(uint32_t(c.fShips.size()));
    // Health goes out as its bit pattern, because Put casts to an integer and would cut 0.5 down
    // to 0. A health of 1.0 travels as 0x3F800000.
    for (const tPlainCacheEntry& s : c.fShips)
        out.Put(s.fID)
            .Put(s.fBPV)
            .Put(s.fClassType)
            .PutText(s.fClassName)
            .Put(std::bit_cast<uint32_t>(s.fHealth))
            .PutText(s.fName)
            .Put(s.fFlags);
    out.PutText(c.fName);
    for (const uint32_t word : c.fWords)
        out.Put(word);
    out.PutText(c.fLogon).Put(uint32_t(c.fMissions.size()));
    for (const std::string& mission : c.fMissions)
        out.PutText(mission);
    out.PutText(c.fAddress).PutText(c.fTitle);
    for (const uint32_t word : c.fTail)
        out.Put(word);
}

inline void PlainReadCharacter(tPlainReader& in, tPlainCharacter& c)
{
    // One variable serves the three lists in turn; each count must be used up before the next Get
    // overwrites it.
    uint32_t count = 0;
    in.Get(c.fID).Get(c.fLockID).Get(c.fLastLoggedOn).Get(count);
    // Assigning replaces what the record held before, so one object can be read into repeatedly.
    c.fBids.assign(count, 0);
    for (uint32_t& bid : c.fBids)
        in.Get(bid);
    in.Get(count);
    // The entries are appended below, so old ones must go first; clearing keeps the vector's
    // storage for the next read.
    c.fShips.clear();
    c.fShips.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tPlainCacheEntry s;
        uint32_t health = 0;
        in.Get(s.fID).Get(s.fBPV).Get(s.fClassType).GetText(s.fClassName).Get(health).GetText(s.fName).Get(s.fFlags);
        s.fHealth = std::bit_cast<float>(health);
        c.fShips.push_back(std::move(s));
    }
    in.GetText(c.fName);
    for (uint32_t& word : c.fWords)
        in.Get(word);
    in.GetText(c.fLogon).Get(count);
    c.fMissions.assign(count, std::string());
    for (std::string& mission : c.fMissions)
        in.GetText(mission);
    in.GetText(c.fAddress).GetText(c.fTitle);
    for (uint32_t& word : c.fTail)
        in.Get(word);
}

// The ships get the ids 100 to 105 and the names "Ship 0" to "Ship 5", as in the plain form below.
inline tServCharacter MadeCharacter()
{
    tServCharacter character;
    character.SetID(nDatabase::tID(31));
    character.SetCharacterName("Kiri");
    character.SetWONLogon("pilot1");
    character.GetMissionsPlayed()->assign({"Patrol", "Escort"});
    character.AddOpenShipBid(nDatabase::tID(40));
    for (uint32_t ship = 0; ship < 6; ++ship) {
        tShip made;
        made.SetID(nDatabase::tID(100 + ship));
        made.SetShipClassName("CA");
        made.SetName("Ship " + std::to_string(ship));
        character.AddShipToCache(made);
    }
    return character;
}

inline tPlainCharacter MadePlainCharacter()
{
    // Fields not set here keep their zero or empty defaults and are still written.
    tPlainCharacter c;
    c.fID = 31;
    c.fName = "Kiri";
    c.fLogon = "pilot1";
    c.fMissions = {"Patrol", "Escort"};
    c.fBids = {40};
    // Each entry takes 36 bytes in the stream: 20 for its five 32-bit fields, 6 for "CA" with its
    // length and 10 for a name such as "Ship 0".
    for (uint32_t ship = 0; ship < 6; ++ship)
        c.fShips.push_back({100 + ship, 0, 3, "CA", 1.0f, "Ship " + std::to_string(ship), 0});
    return c;
}
