#pragma once
// The orders a computer-controlled ship takes: tShipCommand is the base of every order,
// tShipAction the base of those that act at once and never become the ship's command.
// Issuers build an order as a temporary and hand it over by reference; whoever keeps it
// keeps a Clone (every field copied, fInterrupts too) and deletes that through the base.
#include <cstdint>
#include <memory>

namespace nAI {

// The command codes, fixed by the concrete order classes.
enum eCommandCode : uint32_t {
    kCommandHelmPatrol = 2,
    kCommandHalt = 3,
    kCommandDestination = 10,
    kCommandDisengage = 11,
    kCommandSetSpeed = 12,
    kCommandHelmFollowEntity = 13,
    kCommandHelmDefendEntity = 14,
    kCommandHelmMoveObject = 15,
    kCommandClearCurrentOrders = 16,
    kCommandHelmFireProbe = 17,
    kCommandWeaponsFireAtTarget = 18,
    kCommandCombatStyleKill = 22,
    kCommandCombatStyleCapture = 23,
    kCommandCombatStyleDisable = 24,
    kCommandTacticOverrun = 30,
    kCommandTacticSnipe = 31,
    kCommandAttackTillDead = 35,
};

class tShipCommand {
public:
    virtual ~tShipCommand() = default;
    virtual std::unique_ptr<tShipCommand> Clone() const = 0;

    bool operator==(const tShipCommand&) const = default;

    uint32_t fCommand;
    // Larger is more important.
    int32_t fPriority;
    // 1 for tShipAction and its descendants; set by the constructors only.
    uint8_t fIsAction;
    // 0 on construction; an issuer sets 1 to make the order an interruption.
    uint8_t fInterrupts = 0;

protected:
    tShipCommand(uint32_t command, int32_t priority, bool action)
        : fCommand(command),
          fPriority(priority),
          fIsAction(action ? 1 : 0)
    {
    }
    tShipCommand(const tShipCommand&) = default;
    tShipCommand& operator=(const tShipCommand&) = default;
};

class tShipAction : public tShipCommand {
public:
    bool operator==(const tShipAction&) const = default;

protected:
    tShipAction(uint32_t command, int32_t priority) : tShipCommand(command, priority, true) {}
    tShipAction(const tShipAction&) = default;
    tShipAction& operator=(const tShipAction&) = default;
};

// The one Clone of every concrete order: a copy of the whole object.
template <class tDerived, class tBase>
class tClonedAs : public tBase {
public:
    std::unique_ptr<tShipCommand> Clone() const override
    {
        return std::make_unique<tDerived>(static_cast<const tDerived&>(*this));
    }

protected:
    using tBase::tBase;
};

}  // namespace nAI
