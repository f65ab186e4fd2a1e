/*
 * Hands out references straight to a ship's fields, so a test reads and writes the stored value
 * with no ship method in between. The functions keep no state and need no object. Because a write
 * skips whatever work a setter would do, the test itself has to keep related fields consistent.
 */
#pragma once
// The tests' one door to tEntityShip's storage (a friend of the class): a test that
// builds a state the getters and setters cannot make, or reads a field no getter shows,
// goes through here. Each function answers the field of a ship, or of a const ship.
// Production code never includes it.
#include "entity/ship/EntityShip.h"

// The friendship is granted to this exact name, so renaming the struct or moving it into a
// namespace means changing the friend declaration as well.
struct tEntityShipTestAccess {
    // For a const ship tShip deduces as const, and auto& then gives a reference to const, so one
    // template serves both. Callers bind the result with auto&; plain auto would copy the field
    // and lose later writes.
    template <class tShip>
    static auto& Race(tShip& ship)
    {
        return ship.fRace;
    }
    template <class tShip>
    static auto& HullType(tShip& ship)
    {
        return ship.fHullType;
    }
    template <class tShip>
    static auto& ClassType(tShip& ship)
    {
        return ship.fClassType;
    }
    template <class tShip>
    static auto& IntelligenceLevel(tShip& ship)
    {
        return ship.fIntelligenceLevel;
    }
    template <class tShip>
    static auto& ClassName(tShip& ship)
    {
        return ship.fClassName;
    }
    template <class tShip>
    static auto& CurrentThrust(tShip& ship)
    {
        return ship.fCurrentThrust;
    }
    template <class tShip>
    static auto& DesiredThrust(tShip& ship)
    {
        return ship.fDesiredThrust;
    }
    template <class tShip>
    static auto& MaxSpeed(tShip& ship)
    {
        return ship.fMaxSpeed;
    }
    template <class tShip>
    static auto& Inertia(tShip& ship)
    {
        return ship.fInertia;
    }
    template <class tShip>
    static auto& CorrectionThrustersWork(tShip& ship)
    {
        return ship.fCorrectionThrustersWork;
    }
    template <class tShip>
    static auto& ERYInfluence(tShip& ship)
    {
        return ship.fERYInfluence;
    }
    template <class tShip>
    static auto& CreationTime(tShip& ship)
    {
        return ship.fCreationTime;
    }
    template <class tShip>
    static auto& CorrectionThrustersYWork(tShip& ship)
    {
        return ship.fCorrectionThrustersYWork;
    }
    template <class tShip>
    static auto& LastSubStepTime(tShip& ship)
    {
        return ship.fLastSubStepTime;
    }
    template <class tShip>
    static auto& Shudder(tShip& ship)
    {
        return ship.fShudder;
    }
    template <class tShip>
    static auto& CurrentPercentageY(tShip& ship)
    {
        return ship.fCurrentPercentageY;
    }
    template <class tShip>
    static auto& TurnMode(tShip& ship)
    {
        return ship.fTurnMode;
    }
    template <class tShip>
    static auto& AngleRemainderX(tShip& ship)
    {
        return ship.fAngleRemainderX;
    }
    template <class tShip>
    static auto& AngleRemainderY(tShip& ship)
    {
        return ship.fAngleRemainderY;
    }
    // Returning auto& keeps the field's exact type; an array, for instance, would not decay to a
    // pointer.
    template <class tShip>
    static auto& VoiceCueTimes(tShip& ship)
    {
        return ship.fVoiceCueTimes;
    }
    template <class tShip>
    static auto& StackHeight(tShip& ship)
    {
        return ship.fStackHeight;
    }
    template <class tShip>
    static auto& GroupsLoaded(tShip& ship)
    {
        return ship.fGroupsLoaded;
    }
    // The body depends on tShip, so a renamed field shows up as an error only where a test calls
    // its accessor.
    template <class tShip>
    static auto& Systems(tShip& ship)
    {
        return ship.fSystems;
    }
};
