#pragma once
// The map server's tuning values, read once by Load from the server settings. An
// integer key is taken only from an integer entry and a real key only from a real
// entry (a real written for an integer key, or the other way, keeps the default); a
// text key takes the entry's text; a list key names a section whose entries, up to the
// first that is not an integer, give the names and values side by side. Load first
// applies the two rules keys (Meta/Servers/RulesModeKeys.h).
//
// Keys the profile is expected to define have working defaults of their own here:
// integers 0 and reals 0.0, but "MaxAIsPerEmpire" -1 (no limit), the creation and
// removal frequencies 1 and "InitalAILevel" 100.
//
// Lock: its own, taken by Load and by every getter, which answers a copy. It is always
// the inner lock: callers hold the map controller's lock or none.
#include "common/Thread/Optex.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// name, key, default
#define QV_MAP_INT_KEYS(X)                                                                                             \
    X(StandardAIBPV, "MetaMap/Census/StandardAIBPV", 0)                                                                \
    X(MaxAIsToCreatePerTurn, "MetaMap/Census/MaxAIsToCreatePerTurn", 3)                                                \
    X(MaxAIsToKillPerTurn, "MetaMap/Census/MaxAIsToKillPerTurn", 10)                                                   \
    X(AITurnOverRate, "MetaMap/Census/AITurnOverRate", 0)                                                              \
    X(MaxAIsPerEmpire, "MetaMap/Census/MaxAIsPerEmpire", -1)                                                           \
    X(MaxBattlesPerTurn, "MetaMap/Census/MaxBattlesPerTurn", 5)                                                        \
    X(CreateAIFrequency, "MetaMap/Census/CreateAIFrequency", 1)                                                        \
    X(KillAIFrequency, "MetaMap/Census/KillAIFrequency", 1)                                                            \
    X(InitalAILevel, "MetaMap/Census/InitalAILevel", 100)                                                              \
    X(StartingAIRating, "Score/Rating/StartingAIRating", 1200)                                                         \
    X(FriendlyEmpireScore, "MetaMap/AIMovement/FriendlyEmpireScore", 0)                                                \
    X(GoodEconomyScore, "MetaMap/AIMovement/GoodEconomyScore", 0)                                                      \
    X(WeakHexScore, "MetaMap/AIMovement/WeakHexScore", 100)                                                            \
    X(HighRelativeTensionScore, "MetaMap/AIMovement/HighRelativeTensionScore", 75)                                     \
    X(SupplyLineBonus, "MetaMap/AIMovement/SupplyLineBonus", 0)                                                        \
    X(AttractionToEconomy, "MetaMap/AIMovement/AttractionToEconomy", 0)                                                \
    X(AttractionToOwnEmpire, "MetaMap/AIMovement/AttractionToOwnEmpire", 0)                                            \
    X(AttractionToWeakHexes, "MetaMap/AIMovement/AttractionToWeakHexes", 0)                                            \
    X(AttractionToSupplyLines, "MetaMap/AIMovement/AttractionToSupplyLines", 0)                                        \
    X(FearEnemyHexesByStrength, "MetaMap/AIMovement/FearEnemyHexesByStrength", 0)                                      \
    X(AttractionToEnemyHexesByTension, "MetaMap/AIMovement/AttractionToEnemyHexesByTension", 0)                        \
    X(FriendlyPassThroughHex, "MetaMap/Battle/FriendlyPassThroughHex", 3)                                              \
    X(VictoryPointModifierEasy, "MetaMap/VictoryPointModifier/Easy", 35)                                               \
    X(VictoryPointModifierMed, "MetaMap/VictoryPointModifier/Med", 15)                                                 \
    X(VictoryPointModifierHard, "MetaMap/VictoryPointModifier/Hard", 5)                                                \
    X(TurnFrequency, "MetaMap/General/TurnFrequency", 1)                                                               \
    X(RandomNewsInterval, "MetaMap/RandomNews/Interval", 60)                                                           \
    X(RandomNewsChance, "MetaMap/RandomNews/Chance", 20)                                                               \
    X(EconomicReportInterval, "MetaMap/EconomicReport/Interval", 300)

#define QV_MAP_FLOAT_KEYS(X)                                                                                           \
    X(AllyRatio, "MetaMap/Politics/AllyRatio", 0.0f)                                                                   \
    X(NeutralRatio, "MetaMap/Politics/NeutralRatio", 0.0f)                                                             \
    X(TargetPopulationToEconomicRatio, "MetaMap/Census/TargetPopulationToEconomicRatio", 0.0f)                         \
    X(MarauthPopulationRatio, "MetaMap/Census/MarauthPopulationRatio", 0.0f)                                           \
    X(MonsterPopulationRatio, "MetaMap/Census/MonsterPopulationRatio", 0.0f)                                           \
    X(MaxAIEcoBonusBPV, "MetaMap/Census/MaxAIEcoBonusBPV", 0.0f)                                                       \
    X(MinFuzzAIBPV, "MetaMap/Census/MinFuzzAIBPV", 0.0f)                                                               \
    X(MaxFuzzAIBPV, "MetaMap/Census/MaxFuzzAIBPV", 0.0f)                                                               \
    X(ChanceForTwoShips, "MetaMap/Census/ChanceForTwoShips", 0.0f)                                                     \
    X(ChanceForThreeShips, "MetaMap/Census/ChanceForThreeShips", 0.0f)                                                 \
    X(EnemyDefenseScore, "MetaMap/AIMovement/EnemyDefenseScore", 0.0f)                                                 \
    X(MinVictoryPointsForPlayerVictory, "MetaMap/Battle/MinVictoryPointsForPlayerVictory", 0.0f)                       \
    X(HexHealthResetRatio, "MetaMap/Battle/HexHealthResetRatio", 0.0f)                                                 \
    X(VictoryPointModifierPureAI, "MetaMap/VictoryPointModifier/PureAI", 0.2f)                                         \
    X(TensionBumpDraw, "MetaMap/TensionBumps/Draw", 0.0f)                                                              \
    X(TensionBumpSuccessWin, "MetaMap/TensionBumps/SuccessWin", 0.0f)                                                  \
    X(TensionBumpFailedWin, "MetaMap/TensionBumps/FailedWin", 0.0f)                                                    \
    X(TensionBumpSuccessDefend, "MetaMap/TensionBumps/SuccessDefend", 0.0f)                                            \
    X(TensionBumpFailDefend, "MetaMap/TensionBumps/FailDefend", 0.0f)

class tMapSettings {
public:
#define QV_MAP_KEY_ENUM(name, key, value) k##name,
    enum eInt : uint8_t { QV_MAP_INT_KEYS(QV_MAP_KEY_ENUM) kIntCount };
    enum eFloat : uint8_t { QV_MAP_FLOAT_KEYS(QV_MAP_KEY_ENUM) kFloatCount };
#undef QV_MAP_KEY_ENUM
    // Empires 0 to 9 have starting tensions.
    static constexpr int32_t kStartingTensionEmpires = 10;
    // The full names of empires 0 to 8, of the empires 10 to 14 a map may hold, then of
    // the neutral empire 15.
    static constexpr int32_t kFullNameCount = 15;
    static constexpr int32_t kNeutralEmpire = 15;

    struct tList {
        std::vector<std::string> fNames;
        std::vector<int32_t> fValues;
    };

    tMapSettings();
    virtual ~tMapSettings();

    void Load();

    // The key's text and default.
    static const char* KeyOf(eInt key);
    static const char* KeyOf(eFloat key);

    int32_t GetInt(eInt key) const;
    float GetFloat(eFloat key) const;

    // Every integer and real value, copied under one taking of the lock: for a caller
    // that reads many of them at once.
    struct tValues {
        std::array<int32_t, kIntCount> fInts{};
        std::array<float, kFloatCount> fFloats{};
        int32_t Int(eInt key) const { return key < kIntCount ? fInts[key] : 0; }
        float Float(eFloat key) const { return key < kFloatCount ? fFloats[key] : 0.0f; }
    };
    tValues GetValues() const;

#define QV_MAP_INT_GETTER(name, key, value)                                                                            \
    int32_t Get##name() const                                                                                          \
    {                                                                                                                  \
        return GetInt(k##name);                                                                                        \
    }
    QV_MAP_INT_KEYS(QV_MAP_INT_GETTER)
#undef QV_MAP_INT_GETTER
#define QV_MAP_FLOAT_GETTER(name, key, value)                                                                          \
    float Get##name() const                                                                                            \
    {                                                                                                                  \
        return GetFloat(k##name);                                                                                      \
    }
    QV_MAP_FLOAT_KEYS(QV_MAP_FLOAT_GETTER)
#undef QV_MAP_FLOAT_GETTER

    std::vector<std::string> GetPoliticalTensionIncNames() const;
    std::vector<int32_t> GetPoliticalTensionIncValues() const;
    std::vector<std::string> GetPoliticalTensionDecNames() const;
    std::vector<int32_t> GetPoliticalTensionDecValues() const;
    // Empires 0 to 9; another empire's lists are empty.
    std::vector<std::string> GetStartingTensionNames(int32_t empire) const;
    std::vector<int32_t> GetStartingTensionValues(int32_t empire) const;
    // Empires 0 to 8 and 15; another empire's name is empty.
    std::string GetFullEmpireName(int32_t empire) const;

    tMapSettings(const tMapSettings&) = delete;
    tMapSettings& operator=(const tMapSettings&) = delete;

private:
    static int32_t FullNameSlot(int32_t empire);

    mutable tOptex fLock;
    std::array<int32_t, kIntCount> fInts;
    std::array<float, kFloatCount> fFloats;
    tList fTensionInc;
    tList fTensionDec;
    std::array<tList, kStartingTensionEmpires> fStartingTensions;
    std::array<std::string, kFullNameCount> fFullNames;
};
