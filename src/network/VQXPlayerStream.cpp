// The player record's named block in the field stream.
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/VQXPlayer.h"

#include <cstring>
#include <utility>

namespace {

// Streams the player record as one named block, with the same sequence of calls for reading and
// writing, so the order of the calls is the format. The mode decides the direction. A read goes
// into a copy that replaces the record only if the fields, the counts and the mission schedule
// were all accepted. The small helpers adapt enumerations and fixed-size names to the stream's
// field functions.
bool IsReading(uint32_t mode)
{
    return (mode & tFieldStream::kWrite) == 0;
}

// An enumeration of four bytes.
void StreamEnum(uint32_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    // The stream takes a signed value, so the field passes through a local one and is stored back
    // only on a read.
    auto value = static_cast<int32_t>(field);
    StreamFieldI32(value, stream, mode, name);
    if (IsReading(mode))
        field = static_cast<uint32_t>(value);
}

void StreamClassName(std::array<char, tPlayerRecordFields::kClassNameSize>& field, tFieldStream& stream, uint32_t mode,
                     const char* name)
{
    StreamFieldChars(field.data(), static_cast<uint32_t>(field.size()), stream, mode, name);
}

// Bytes of the block not yet read.
uint32_t Remaining(const tFieldStream& stream)
{
    return static_cast<uint32_t>(stream.GetWritePosition() - stream.GetReadPosition());
}

// An empty mission schedule.
bool StreamEmptySchedule(tFieldStream& stream, uint32_t mode)
{
    int32_t missions = 0;
    int32_t count = 0;
    // Writes two zero counts, or reads two and discards them. A read that finds nothing left of
    // the block fails.
    for (auto [field, name] : {std::pair{&missions, "fNumMissions"}, std::pair{&count, "schedule_count"}}) {
        if (IsReading(mode) && Remaining(stream) == 0)
            return false;
        StreamFieldI32(*field, stream, mode, name);
    }
    return true;
}

}  // namespace

// Returns whether the whole block was accepted. A failed read leaves the fields of the record as
// they were.
bool tVQXPlayer::Stream(tFieldStream& stream, uint32_t mode)
{
    const bool reading = IsReading(mode);
    // A read fills a copy, which the record takes only once the whole block was read.
    tPlayerRecordFields copy;
    // The copy starts from the current record, so fields that are not part of the block keep their
    // values when the copy is moved back.
    if (reading)
        copy = static_cast<const tPlayerRecordFields&>(*this);
    tPlayerRecordFields& f = reading ? copy : static_cast<tPlayerRecordFields&>(*this);

    stream.EndBlock(mode);
    stream.BeginBlock("The Player:", mode);
    stream.IncreaseDepth();
    bool taken = true;
    // The fields are streamed in a lambda so that an early return skips the remaining ones but
    // still reaches the DecreaseDepth below.
    [&] {
        StreamFieldBool(f.fIsInit, stream, mode, "fIsInit");
        StreamFieldString(f.fPlayerName, stream, mode, "fPlayerName");
        StreamFieldU32(f.fNumOfShips, stream, mode, "fNumOfShips");
        StreamEnum(f.fGameType, stream, mode, "fGameType");
        // The vector passes through a plain array for the stream. On a write the same three values
        // are put back.
        float position[3] = {f.fStartPos.fX, f.fStartPos.fY, f.fStartPos.fZ};
        StreamFieldVector3(position, stream, mode, "fStartPos");
        f.fStartPos = tVector3(position[0], position[1], position[2]);
        // Streams all kShips entries whatever fNumOfShips says, so the number of fields here does
        // not depend on the fleet. Each entry is followed by its saved twin.
        for (std::size_t i = 0; i < kShips; ++i) {
            StreamFieldI32(f.fShipID[i], stream, mode, "fShipID[ishiploop]");
            StreamEnum(f.fShipType[i], stream, mode, "fShipType[ishiploop]");
            StreamClassName(f.fShipName[i], stream, mode, "fShipName[ishiploop]");
            StreamFieldString(f.fShipCallName[i], stream, mode, "fShipCallName[ishiploop]");
            StreamFieldI32(f.fShipDamage[i], stream, mode, "fShipDamage[ishiploop]");
            StreamFieldI32(f.fSavedShipID[i], stream, mode, "fSavedShipID[ishiploop]");
            StreamEnum(f.fSavedShipType[i], stream, mode, "fSavedShipType[ishiploop]");
            StreamClassName(f.fSavedShipName[i], stream, mode, "fSavedShipName[ishiploop]");
            StreamFieldString(f.fSavedShipCallName[i], stream, mode, "fSavedShipCallName[ishiploop]");
            StreamFieldI32(f.fSavedShipDamage[i], stream, mode, "fSavedShipDamage[ishiploop]");
        }
        StreamFieldU32(f.fSavedNumOfShips, stream, mode, "fSavedNumOfShips");
        // The counts are used as limits for tables of kShips entries, so a larger one rejects the
        // block.
        if (f.fNumOfShips > kShips || f.fSavedNumOfShips > kShips) {
            taken = false;
            return;
        }

        // The copy still holds the current lists, and names read below would otherwise be added to
        // them.
        if (reading)
            for (auto& race : f.fShipsSeenList)
                for (auto& list : race)
                    list.clear();
        // A version 1 block has one hull type fewer per race. Reading the full number from it
        // would take the next race's count for the missing list and shift all that follows.
        const int32_t hullTypes = stream.GetVersion() == 1 ? kHullTypes - 1 : kHullTypes;
        for (std::size_t race = 0; race < kRaces; ++race) {
            for (std::size_t hull = 0; hull < static_cast<std::size_t>(hullTypes); ++hull) {
                std::vector<std::string>& list = f.fShipsSeenList[race][hull];
                int32_t count = reading ? 0 : static_cast<int32_t>(list.size());
                StreamFieldI32(count, stream, mode, "localInt");
                if (!reading) {
                    for (const std::string& name : list) {
                        // Starts zeroed, so the characters after a short name are zeros and not
                        // leftovers.
                        tClassName text{};
                        std::memcpy(text.data(), name.data(), std::min<std::size_t>(name.size(), kMaxClassName));
                        StreamClassName(text, stream, mode, "fShipsSeenList[ishiploop][hullTypes]");
                    }
                    continue;
                }
                // A negative count is taken as an empty list. It has to be caught before the cast
                // to unsigned below, which would make it huge.
                if (count < 0)
                    count = 0;
                // Each name takes at least one byte of the block.
                if (static_cast<uint32_t>(count) > Remaining(stream)) {
                    taken = false;
                    return;
                }
                for (int32_t n = 0; n < count; ++n) {
                    tClassName text{};
                    StreamClassName(text, stream, mode, "fShipsSeenList[ishiploop][hullTypes]");
                    // Only a class of a known race and hull type is kept, in its own list.
                    tShipSpecs spec;
                    // The name has been read by now, so skipping it keeps the stream in step. The
                    // list is chosen from the class's present specs and not from the loop's race
                    // and hull, so a class whose specs have changed moves to its new list. Without
                    // a spec manager no names are kept.
                    if (fWorld.fShips == nullptr || !fWorld.fShips->FindSpec(text.data(), spec) || spec.fRaceType < 0 ||
                        spec.fRaceType >= kRaces || spec.fHullType < 0 || spec.fHullType >= kHullTypes)
                        continue;
                    f.fShipsSeenList[static_cast<std::size_t>(spec.fRaceType)][static_cast<std::size_t>(spec.fHullType)]
                        .emplace_back(text.data());
                }
            }
        }

        // The block has ten rows of totals. Rows from kEvents on have no place in the record: they
        // are written as zeros, and what is read from them is dropped.
        for (int32_t event = 0; event < 10; ++event) {
            for (std::size_t shipClass = 0; shipClass < kClasses; ++shipClass) {
                int32_t unused = 0;
                int32_t& value = event < kEvents ? f.fCareerTotals[static_cast<std::size_t>(event)][shipClass] : unused;
                StreamFieldI32(value, stream, mode, "fCareerTotals[ievent][iclass]");
            }
        }
        for (auto& row : f.fMissionStatus)
            for (int32_t& value : row)
                StreamFieldI32(value, stream, mode, "fMissionStatus[ievent][medals]");
        for (int32_t& value : f.fScriptValues)
            StreamFieldI32(value, stream, mode, "fScriptValues[ievent]");

        StreamFieldI32(f.fPlayersNetID, stream, mode, "fPlayersNetID");
        StreamEnum(f.fPlayerType, stream, mode, "fPlayerType");
        StreamFieldI32(f.fPlayerTeam, stream, mode, "fPlayerTeam");
        StreamFieldBool(f.fIsUseCD, stream, mode, "fIsUseCD");
        StreamEnum(f.fPreviousEnemyRace, stream, mode, "fPreviousEnemyRace");
        StreamEnum(f.fPreviousAlliedRace, stream, mode, "fPreviousAlliedRace");
        StreamEnum(f.fPreviousVictoryLevel, stream, mode, "fPreviousVictoryLevel");
        StreamEnum(f.fPreviousSystem, stream, mode, "fPreviousSystem");
        StreamEnum(f.fUniverse, stream, mode, "fUniverse");
        StreamEnum(f.fGameLevel, stream, mode, "fGameLevel");
        StreamFieldBool(f.fIsShakedown, stream, mode, "fIsShakedown");
        StreamFieldI32(f.fLocation, stream, mode, "fLocation");
        StreamFieldI32(f.fPrestige, stream, mode, "fPrestige");
        StreamFieldI32(f.fCareerPrestige, stream, mode, "fCareerPrestige");
        StreamFieldI32(f.fRankLevel, stream, mode, "fRankLevel");
        StreamFieldI32(f.fEliteRank, stream, mode, "fEliteRank");
        StreamFieldI32(f.fPing, stream, mode, "fPing");
        StreamEnum(f.fGameServer, stream, mode, "fGameServer");
        StreamFieldI32(f.fPlayerColor, stream, mode, "fPlayerColor");
        // Every field takes at least one byte: a block cut short has none left here.
        if (reading && Remaining(stream) == 0) {
            taken = false;
            return;
        }
        // The last field of the record itself, read only after the check above found bytes left
        // for it.
        StreamEnum(f.fDifficultyLevel, stream, mode, "fDifficultyLevel");
    }();
    if (taken) {
        // Uses f and not the member, because on a read the record still holds the old difficulty
        // at this point.
        if (fWorld.fSetSkill)
            fWorld.fSetSkill(DifficultyFactor(f.fDifficultyLevel));
        // The schedule follows the record's fields in the stream. Its result counts for the whole
        // block, so a schedule that fails on a read also discards the fields read before it.
        taken = fWorld.fStreamSchedule ? fWorld.fStreamSchedule(stream, mode) : StreamEmptySchedule(stream, mode);
    }
    stream.DecreaseDepth();
    // On a write f was the record itself, so there is nothing to move.
    if (reading && taken)
        static_cast<tPlayerRecordFields&>(*this) = std::move(copy);
    return taken;
}
