#pragma once
// The battle screen's command vocabulary: the names that the battle layout's buttons post
// (182 rows), the controls the game reaches by command code (49 rows) and the table that
// turns a battle command code 0x10003 to 0x1015C into the handling case of the Update.
#include "ui/VQXAppConnector.h"

#include <cstdint>
#include <span>

namespace tState_Namespace_Tactical {

struct tCommandName {
    int32_t fCode;
    const char* fName;
};

// The 182 named commands, in registration order (without the closing row).
std::span<const tCommandName> CommandNameTable();
// The 49 controls addressed by code, followed by the closing row (0, null).
const tControlTableEntry* ControlCommandTable();
inline constexpr int32_t kControlCommandRows = 49;
inline constexpr int32_t kCommandNameRows = 182;

// Who handles a battle command.
enum class tCommandGroup : uint8_t {
    kInterface,     // passed to the battle interface
    kNothing,       // taken and dropped
    kOrders,        // ship orders and ship-system commands
    kGameControl,   // game control, session and communication commands
    kEntityParams,  // the entity parameter editor
    kTargeting,     // targeting and ship selection commands
};

inline constexpr uint32_t kFirstBattleCommand = 0x10003;
inline constexpr uint32_t kLastBattleCommand = 0x1015C;
inline constexpr int32_t kBattleCommandCount = 346;

// The handling case of a code: 0 passes it to the interface; 1 and above number the rows
// of handled commands. Codes outside 0x10003..0x1015C answer 0.
uint8_t CommandCase(uint32_t code);
// The group of a case; an unknown case answers kInterface.
tCommandGroup CaseGroup(uint8_t handlingCase);
// The number of handling cases, the passing case included.
int32_t CommandCaseCount();

}  // namespace tState_Namespace_Tactical
