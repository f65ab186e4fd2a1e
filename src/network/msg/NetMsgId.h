/*
 * Holds one X-macro list of name and id pairs and expands it three times: into the enumerators,
 * into a table of names indexed by id, and into a check of the list's order and range. A new
 * message therefore needs one new X line at its place in the id order, and the constant, its name
 * and the check follow from it. The work is done by the compiler, so a badly ordered list stops
 * the build instead of misnaming an id at run time. The list macro stays defined after the header,
 * while the small macros passed to it are undefined right after use.
 */
#pragma once
// The battle message ids: one name for each id of the catalogue (NetMsgCatalogue.h),
// which is indexed by them. Every sender, executor, sender rule and harness names an id
// by this enumeration; no other file defines a message id of its own.
//
// Where the session's debug listing gives an id a name, the enumerator is that name
// (the catalogue's test checks it), except id 54, listed as "KChangeHost". The ids the
// listing leaves without a name are named after their message class or what they do.
// Ids 89 and above 106 are unused.
//
// The enumeration is unscoped so that an id converts to the wire's byte by itself; its
// enumerators live in nNetMsgIds and are written tNetMsgId::kName.
#include <array>
#include <cstdint>
#include <string_view>

// X(name, id) for every id, in id order.
#define QV_NET_MSG_IDS(X)                                                                                              \
    X(kAddPlayer, 0)                                                                                                   \
    X(kAdjustSpeedAbs, 1)                                                                                              \
    X(kAdjustSpeedRel, 2)                                                                                              \
    X(kBreakDown, 3)                                                                                                   \
    X(kCorrectPos, 4)                                                                                                  \
    X(kCaptureShip, 5)                                                                                                 \
    X(kCreateDirect, 6)                                                                                                \
    X(kCreateQXLFire, 7)                                                                                               \
    X(kCreateQRB, 8)                                                                                                   \
    X(kCreatePhysicalEntity, 9)                                                                                        \
    X(kCreateSeeker, 10)                                                                                               \
    X(kCreateSeekerAtPoint, 11)                                                                                        \
    X(kCreateShipFromSpec, 12)                                                                                         \
    X(kCreateTractor, 13)                                                                                              \
    X(kDamage, 14)                                                                                                     \
    X(kEnableShipModeChange, 15)                                                                                       \
    X(kTractorChangeMessage, 16)                                                                                       \
    X(kEndGame, 17)                                                                                                    \
    X(kEscortCommands, 18)                                                                                             \
    X(kFireWeapons, 19)                                                                                                \
    X(kKillEntity, 20)                                                                                                 \
    X(kHoldPosition, 21)                                                                                               \
    X(kLayMine, 22)                                                                                                    \
    X(kMoveInDirection, 23)                                                                                            \
    X(kMoveTo, 24)                                                                                                     \
    X(kOrbit, 25)                                                                                                      \
    X(kPlayerNumber, 26)                                                                                               \
    X(kRotateTractor, 27)                                                                                              \
    X(kSelectTarget, 28)                                                                                               \
    X(kSetEnityRange, 29)                                                                                              \
    X(kSetGameSpeed, 30)                                                                                               \
    X(kSetTurnAndFireSpeed, 31)                                                                                        \
    X(kSlam, 32)                                                                                                       \
    X(kStop, 33)                                                                                                       \
    X(kTransportBomb, 34)                                                                                              \
    X(kTransportMen, 35)                                                                                               \
    X(kTimeAdjust, 36)                                                                                                 \
    X(kUpdateInternals, 37)                                                                                            \
    X(kDeepScan, 38)                                                                                                   \
    X(kSelectMap, 39)                                                                                                  \
    X(kSetPlayerReady, 40)                                                                                             \
    X(kAICalculation, 41)                                                                                              \
    X(kSetPlayerTeam, 42)                                                                                              \
    X(kSetPlayerTag, 43)                                                                                               \
    X(kSetPlayerColor, 44)                                                                                             \
    X(kSetPlayerFleetInfo, 45)                                                                                         \
    X(kPlayerInfo, 46)                                                                                                 \
    X(kSessionChat, 47)                                                                                                \
    X(kReadyToStart, 48)                                                                                               \
    X(kRejectPlayer, 49)                                                                                               \
    X(kAIChangeTeamRelationshipToWar, 50)                                                                              \
    X(kSetPlayerRace, 51)                                                                                              \
    X(kSetPlayerRaceCompareData, 52)                                                                                   \
    X(kSetPlayerBPVLimit, 53)                                                                                          \
    X(kChangeHost, 54)                                                                                                 \
    X(kWarpOut, 55)                                                                                                    \
    X(kReadyPolling, 56)                                                                                               \
    X(kNotifyScriptEvent, 57)                                                                                          \
    X(kScriptEvent, 58)                                                                                                \
    X(kCreateMissionMap, 59)                                                                                           \
    X(kSetPlayerShipID, 60)                                                                                            \
    X(kShipTargetable, 61)                                                                                             \
    X(kShipCanTarget, 62)                                                                                              \
    X(kMissionMessage, 63)                                                                                             \
    X(kTeamScriptDescription, 64)                                                                                      \
    X(kShipScriptDescription, 65)                                                                                      \
    X(kTeamReady, 66)                                                                                                  \
    X(kBeginMission, 67)                                                                                               \
    X(kDisplayInGameMessage, 68)                                                                                       \
    X(kSetCommButton, 69)                                                                                              \
    X(kResetDebriefing, 70)                                                                                            \
    X(kDebriefingMessage, 71)                                                                                          \
    X(kPlayerStatusChange, 72)                                                                                         \
    X(kSetTeamRelation, 73)                                                                                            \
    X(kScriptPrimitive, 74)                                                                                            \
    X(kTrackDistanceFromTarget, 75)                                                                                    \
    X(kSetFinalDestination, 76)                                                                                        \
    X(kSetGoalIndicator, 77)                                                                                           \
    X(kStartBattle, 78)                                                                                                \
    X(kMissionEnd, 79)                                                                                                 \
    X(kSendMapInfo, 80)                                                                                                \
    X(kSetShipPlayerControlled, 81)                                                                                    \
    X(kDamageSystem, 82)                                                                                               \
    X(kHealSystem, 83)                                                                                                 \
    X(kSetSystemPercentage, 84)                                                                                        \
    X(kScaleSystem, 85)                                                                                                \
    X(kGetSystemHealth, 86)                                                                                            \
    X(kGetSystemMaxHealth, 87)                                                                                         \
    X(kSystemAtMark, 88)                                                                                               \
    X(kClearSystemTrigger, 90)                                                                                         \
    X(kSystemHealthAnswer, 91)                                                                                         \
    X(kSystemMaxHealthAnswer, 92)                                                                                      \
    X(kSystemFractionAnswer, 93)                                                                                       \
    X(kRemoveItemFromStores, 94)                                                                                       \
    X(kAddItemToStores, 95)                                                                                            \
    X(kSetItemInStores, 96)                                                                                            \
    X(kGetItemAmount, 97)                                                                                              \
    X(kGetItemCapacity, 98)                                                                                            \
    X(kItemAtMark, 99)                                                                                                 \
    X(kClearStoresTrigger, 100)                                                                                        \
    X(kSendVoice, 101)                                                                                                 \
    X(kItemAmountAnswer, 102)                                                                                          \
    X(kItemCapacityAnswer, 103)                                                                                        \
    X(kStartSignal, 104)                                                                                               \
    X(kUpdateCloakStatus, 105)                                                                                         \
    X(kSeekerContact, 106)

namespace nNetMsgIds {

// Turns X(kDamage, 14) into "kDamage = 14,". The value is written out because the list has a gap:
// kSystemAtMark is 88 and kClearSystemTrigger is 90, and implicit numbering would make the latter
// 89 and shift every id after it by one. The trailing comma is needed too, since kFilmMark follows
// the expansion inside the same braces with no separator of its own. Since kFilmMark is not in the
// list, neither the name table nor the order check covers it.
#define QV_NET_MSG_ID_ENUMERATOR(name, id) name = id,
// kFilmMark, outside the catalogue, is never sent: a film's mark before the frames of one
// dispatch and at each change of sender (NetControl.h).
enum tNetMsgId : uint8_t { QV_NET_MSG_IDS(QV_NET_MSG_ID_ENUMERATOR) kFilmMark = 0xFF };
#undef QV_NET_MSG_ID_ENUMERATOR

}  // namespace nNetMsgIds

using nNetMsgIds::tNetMsgId;

namespace nNetMsgIdDetail {

// Fills the table by one assignment per listed id, with the id itself as the index, so the order
// of the lines does not matter here. The result initialises a constexpr variable, so an id of 128
// or more would index past the array during constant evaluation and fail to compile. A repeated id
// would not fail here: the later name would simply replace the earlier one, which is why Ascending
// has to rule out duplicates. The 128 must agree with the limit tested there and with the type of
// kNetMsgIdNames.
constexpr std::array<std::string_view, 128> BuildNames()
{
    // Every slot starts as an empty view, and those that no list line fills stay that way: 89 and
    // 107 to 127, 22 of the 128. The data pointer of such a view is null, so code that prints a
    // name should test empty() first and not pass data() on as a C string.
    std::array<std::string_view, 128> names{};
// The # operator makes a string literal of the enumerator's spelling, so X(kDamage, 14) becomes
// names[14] = "kDamage"; and the name cannot drift from the constant. Renaming an enumerator
// therefore changes the text in the table as well, which matters wherever that text is compared
// with the session's listing. The views point at literals, which last as long as the program, so
// copying the table or an entry out of this function leaves nothing dangling.
#define QV_NET_MSG_ID_NAME(name, id) names[id] = #name;
    // No semicolon follows because each expanded line brings its own. Around the gap the result is
    // names[88] "kSystemAtMark", names[89] empty and names[90] "kClearSystemTrigger"; the last
    // slot filled is names[106], "kSeekerContact".
    QV_NET_MSG_IDS(QV_NET_MSG_ID_NAME)
#undef QV_NET_MSG_ID_NAME
    return names;
}

// The enumerators are in id order and each id has one name.
constexpr bool Ascending()
{
    // Starts one below the lowest valid id, so that the first line, X(kAddPlayer, 0), passes the
    // strict comparison as 0 > -1; a start of 0 would reject it. The same start rejects a negative
    // first id. The type is a signed int because an unsigned byte could not hold -1.
    int last = -1;
    // Stays false once it has become false, because each step combines it with the new test by &&.
    // One misplaced line anywhere in the list thus decides the result, even when all the lines
    // after it are in order.
    bool ascending = true;
// Each line must be strictly greater than the one before, which excludes duplicates and wrong
// order in a single test. After 88, the id 90 passes, since gaps are allowed; a second 90 would
// fail as 90 > 90, and 128 would fail the upper limit. The test has to come before last is
// updated, otherwise each id would be compared with itself and the result would always be false.
// The parentheses keep the comparison right if an id is ever written as an expression.
#define QV_NET_MSG_ID_ORDER(name, id)                                                                                  \
    ascending = ascending && (id) > last && (id) < 128;                                                                \
    last = (id);
    // Expands to two statements per listed id, run in list order, and ends with last at 106. The
    // name argument is not used in this expansion, so a name listed twice is not noticed here; the
    // enumeration rejects it as a redefinition.
    QV_NET_MSG_IDS(QV_NET_MSG_ID_ORDER)
#undef QV_NET_MSG_ID_ORDER
    return ascending;
}
// The check is needed because C++ lets two enumerators share a value without complaint, and the
// name table would then keep only the later name. It stands in the header, so it is evaluated
// wherever the header is included. It covers the listed ids only: kFilmMark is 255, beyond the 128
// entries of kNetMsgIdNames, so a raw byte or an enumerator that may be kFilmMark has to be
// range-checked before it is used as an index into that table.
static_assert(Ascending(), "message ids are listed once each, in id order, below 128");

}  // namespace nNetMsgIdDetail

// The enumerator's name of every id ("kDamage" for 14), empty for an unused id.
inline constexpr std::array<std::string_view, 128> kNetMsgIdNames = nNetMsgIdDetail::BuildNames();
