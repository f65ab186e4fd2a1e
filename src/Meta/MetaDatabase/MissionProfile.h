#pragma once
// A mission the matcher offers a character: the mission itself (name, value and teams,
// made from the mission's description), when it was made, the matcher's word and
// values, the characters recorded with it and its hex.
//
// The mission keeps the description it was made from by pointer, never owned: the
// matcher's descriptions outlive its profiles. Copies share the pointer; it is never
// streamed and every read clears it, so no profile that travelled points into a
// module that may be gone.
//
// Bodies: the mission: name, the value's bits (u32), the teams as a u32 count and
// nested teams. The profile: the mission nested, the date nested, the word, the
// characters as a u32 count and nested ids, X, Y, value C, value D (u32 each).
#include "Meta/MetaDatabase/TeamInfo.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>
#include <string>
#include <vector>

class tMissionDescription;

class tMissionProfile : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMissionProfile, ".?AVtMissionProfile@@")

    class tMissionInfo : public nDataStore::tStreamable {
        QV_CLASS_KEY(tMissionInfo, ".?AVtMissionInfo@tMissionProfile@@")

        static constexpr uint8_t kVersion = 0;
        static constexpr float kNoValue = -0.1f;
        // The name, the value and the team count.
        static constexpr uint32_t kLeastBodySize = 12;

        tMissionInfo() : tStreamable(kVersion) {}
        // The description's title as the name, its first member's bits as the value, no
        // teams.
        explicit tMissionInfo(const tMissionDescription& description);
        tMissionInfo(const tMissionInfo& other) = default;
        tMissionInfo& operator=(const tMissionInfo& other) = default;
        tMissionInfo(tMissionInfo&& other) = default;
        tMissionInfo& operator=(tMissionInfo&& other) = default;
        ~tMissionInfo() override;

        // The description made from, while the profile is the matcher's own; else null.
        const tMissionDescription* GetSpecification() const { return fSpecification; }
        // Points at one of the matcher's own descriptions (it outlives the profile).
        void SetSpecification(const tMissionDescription* description) { fSpecification = description; }

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tTeamInfo> fTeamVector;
        std::string fName;
        float fSpecificationValue = kNoValue;

    private:
        const tMissionDescription* fSpecification = nullptr;
    };

    static constexpr uint8_t kVersion = 0;
    static constexpr int32_t kDefaultWord = 0x4000000;
    static constexpr int32_t kNoValueD = -1;
    static constexpr uint32_t kLeastBodySize = tMissionInfo::kLeastBodySize + 4 + 4 + 4 + 16;

    // Made now.
    tMissionProfile() : tStreamable(kVersion) {}
    explicit tMissionProfile(const tMissionDescription& description) : tStreamable(kVersion), fInfo(description) {}
    tMissionProfile(const tMissionProfile& other) = default;
    tMissionProfile& operator=(const tMissionProfile& other) = default;
    tMissionProfile(tMissionProfile&& other) = default;
    tMissionProfile& operator=(tMissionProfile&& other) = default;
    ~tMissionProfile() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tMissionInfo fInfo;
    tDateAndTime fDate;
    int32_t fWord = kDefaultWord;
    std::vector<nDatabase::tID> fCharacters;
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fValueC = 0;
    int32_t fValueD = kNoValueD;
};
