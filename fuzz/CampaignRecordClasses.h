/*
 * Gives each campaign record class a small number and makes an empty object of the class from that
 * number, so the code that writes seeds and the code that reads them agree on the type. The
 * enumeration fixes the numbers, LibraryFlagsHead moves one into the upper range of head bytes,
 * and MakeCampaignClass turns a plain number into an object. The factory does not undo that move,
 * so a head from the upper range must have kCampaignClassCount taken off before it is passed in.
 */
#pragma once
// The classes of the campaign records target by their index, shared with the seed
// writer: a seed's head byte is the index under the campaign's flags (0/8), or the
// index plus kCampaignClassCount under the library's (3/7).
#include "Meta/MetaDatabase/AuctionItem.h"
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/SpecEntry.h"
#include "Meta/MetaDatabase/Turn.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "Meta/Servers/Values/MapValues.h"
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/ShipStrength.h"
#include "missions/records/Strength.h"

#include <cstdint>
#include <memory>

namespace nFuzz {

// The values run from 0 without gaps, and kCampaignClassCount, being last, equals the number of
// classes, now 33. A new class belongs just before it. Inserting or reordering elsewhere renumbers
// the classes that follow, so seeds already written would then select other classes.
enum eCampaignClass : uint8_t {
    kPositionClass,
    kMapDescClass,
    kTurnClass,
    kNotifyClass,
    kCurrentTimeClass,
    kIdiomClass,
    kLocationClass,
    kShipStrengthClass,
    kStrengthClass,
    kMapHexClass,
    kTensionClass,
    kNewsClass,
    kCampaignInfoClass,
    kHexPointClass,
    kEconomicStatusClass,
    kDistanceClass,
    kShipClass,
    kAuctionItemClass,
    kServCharacterClass,
    kShipCacheClass,
    kClientCharacterClass,
    kSpecEntryClass,
    kCharacterScoreClass,
    kTeamSlotClass,
    kTeamInfoClass,
    kMissionInfoClass,
    kMissionProfileClass,
    kPreparedMissionsClass,
    kPlayingTeamInfoClass,
    kMatchedMissionClass,
    kTeamResultsClass,
    kMissionResultsClass,
    kBattlesClass,
    kCampaignClassCount
};

// The head byte of a seed read under the library's flags.
constexpr uint8_t LibraryFlagsHead(eCampaignClass index)
{
    // kTurnClass is 2, so its head here is 2 + 33 = 35. The largest is kBattlesClass, 32 + 33 =
    // 65. The sum is computed as an int and narrowed to a byte, so beyond 128 classes the highest
    // heads would wrap round and collide with low ones.
    return static_cast<uint8_t>(index + kCampaignClassCount);
}

// The caller owns the new object, which holds only what its default constructor sets. The result
// is never null, whatever the index.
inline std::unique_ptr<nDataStore::tStreamable> MakeCampaignClass(uint32_t index)
{
    // The index is a plain integer and not the enumeration, so a compiler has no missing
    // enumerator to warn about: a class added above without a case here quietly comes out as
    // tBattles.
    switch (index) {
    case kPositionClass:
        return std::make_unique<tCompressedPosition>();
    case kMapDescClass:
        return std::make_unique<tMetaMapDesc>();
    case kTurnClass:
        return std::make_unique<tTurn>();
    case kNotifyClass:
        return std::make_unique<tNotify>();
    case kCurrentTimeClass:
        return std::make_unique<tCurrentTime>();
    case kIdiomClass:
        return std::make_unique<tIdiom>();
    case kLocationClass:
        return std::make_unique<tMetaLocationSpec>();
    case kShipStrengthClass:
        return std::make_unique<tShipStrength>();
    case kStrengthClass:
        return std::make_unique<tStrength>();
    case kMapHexClass:
        return std::make_unique<tMetaMapHex>();
    case kTensionClass:
        return std::make_unique<tPoliticalTensionMatrix>();
    case kNewsClass:
        return std::make_unique<tNewsStory>();
    case kCampaignInfoClass:
        return std::make_unique<tCampaignInfo>();
    case kHexPointClass:
        return std::make_unique<tHexPoint>();
    case kEconomicStatusClass:
        return std::make_unique<tEmpireEconomicStatus>();
    case kDistanceClass:
        return std::make_unique<tDistanceToEmpireBase>();
    case kShipClass:
        return std::make_unique<tShip>();
    case kAuctionItemClass:
        return std::make_unique<tAuctionItem>();
    case kServCharacterClass:
        return std::make_unique<tServCharacter>();
    case kShipCacheClass:
        return std::make_unique<tServCharacter::tShipCache>();
    case kClientCharacterClass:
        return std::make_unique<tClientCharacter>();
    case kSpecEntryClass:
        return std::make_unique<tSpecEntry>();
    case kCharacterScoreClass:
        return std::make_unique<tCharacterScore>();
    case kTeamSlotClass:
        return std::make_unique<tTeamSlot>();
    case kTeamInfoClass:
        return std::make_unique<tTeamInfo>();
    case kMissionInfoClass:
        return std::make_unique<tMissionProfile::tMissionInfo>();
    case kMissionProfileClass:
        return std::make_unique<tMissionProfile>();
    case kPreparedMissionsClass:
        return std::make_unique<tPreparedMissions>();
    case kPlayingTeamInfoClass:
        return std::make_unique<tPlayingTeamInfo>();
    case kMatchedMissionClass:
        return std::make_unique<tMatchedMission>();
    case kTeamResultsClass:
        return std::make_unique<tTeamMissionCompleteResults>();
    case kMissionResultsClass:
        return std::make_unique<tMissionCompleteResults>();
    default:
        // Serves kBattlesClass (32) and also every index from 33 up, so an index out of range
        // yields a record of this class and no error.
        return std::make_unique<tBattles>();
    }
}

}  // namespace nFuzz
