/*
 * Sends log-on and creation requests through a relay and keeps the latest status, character and
 * time limit for polling. A request makes the relay if needed, marks itself as waiting, then
 * sends; the answer comes back through SetLogOnResult or SetCreateResult. The public methods take
 * the same lock, so a poll never sees a half-written result. Relay and Begin take no lock
 * themselves and rely on the caller holding it.
 */
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"

#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayCreator.h"

#include <ctime>
#include <utility>

double tCharacterLogOnCtlrC::WallClock()
{
    return static_cast<double>(std::time(nullptr));
}

tCharacterLogOnCtlrC::tCharacterLogOnCtlrC(tCalendarClock clock) : fLock(0), fClock(std::move(clock))
{
    // An empty function would throw when called, so it is replaced by the wall clock.
    if (!fClock)
        fClock = &WallClock;
}

tCharacterLogOnCtlrC::~tCharacterLogOnCtlrC()
{
    tCharacterLogOnRelayC* relay = nullptr;
    {
        tOptexLock lock(&fLock);
        // The pointer is taken and cleared in one locked step, so GetRelay cannot hand it out once
        // deletion has begun.
        relay = std::exchange(fRelay, nullptr);
    }
    if (relay == nullptr)
        return;
    // Outside the controller's lock: an answer being delivered finishes first, later
    // ones find no controller.
    relay->Detach();
    // The relay is deleted here only when RequestDelete returns true.
    if (relay->RequestDelete(nullptr))
        delete relay;
}

tCharacterLogOnRelayC* tCharacterLogOnCtlrC::Relay()
{
    // A failed attempt leaves the pointer null, so the next request tries again; the cast also
    // gives null for a handler of another type.
    if (fRelay == nullptr)
        fRelay = dynamic_cast<tCharacterLogOnRelayC*>(tCharacterLogOnRelayCreator(this).CreateHandler());
    return fRelay;
}

void tCharacterLogOnCtlrC::Begin(double timeout)
{
    fLogOnStatus = kWaiting;
    fStartTime = fClock();
    fTimeout = timeout;
}

void tCharacterLogOnCtlrC::LogOn(const std::string& logOnName, const std::string& characterName,
                                 const std::string& text, const std::string& ipAddress, double timeout)
{
    tOptexLock lock(&fLock);
    tCharacterLogOnRelayC* relay = Relay();
    // The waiting status is set before the send, so an answer cannot be overwritten by it. Without
    // a relay nothing is sent, but the status still waits and the time limit runs down.
    Begin(timeout);
    if (relay != nullptr)
        relay->SendLogOn(logOnName, characterName, text, ipAddress);
}

void tCharacterLogOnCtlrC::CreateCharacter(const std::string& logOnName, const std::string& characterName,
                                           const std::string& text, uint32_t race, double timeout)
{
    tOptexLock lock(&fLock);
    tCharacterLogOnRelayC* relay = Relay();
    // Begin resets just the log-on status, so the creation status is set separately.
    fCreateStatus = kCreating;
    Begin(timeout);
    if (relay != nullptr)
        relay->SendCreate(logOnName, characterName, text, race);
}

uint32_t tCharacterLogOnCtlrC::GetLogOnStatus()
{
    tOptexLock lock(&fLock);
    return fLogOnStatus;
}

uint32_t tCharacterLogOnCtlrC::GetCreateStatus()
{
    tOptexLock lock(&fLock);
    return fCreateStatus;
}

double tCharacterLogOnCtlrC::GetRemainingSeconds()
{
    tOptexLock lock(&fLock);
    // With a limit of 60 started at 1000, the clock at 1045 leaves 15; at 1075 the difference is
    // -15 and 0 is returned.
    const double remaining = fTimeout - (fClock() - fStartTime);
    return remaining < 0.0 ? 0.0 : remaining;
}

tClientCharacter tCharacterLogOnCtlrC::GetCharacter()
{
    tOptexLock lock(&fLock);
    return fCharacter;
}

// The start time is kept, so the new limit counts from the last request and not from this call.
void tCharacterLogOnCtlrC::SetTimeout(double seconds)
{
    tOptexLock lock(&fLock);
    fTimeout = seconds;
}

void tCharacterLogOnCtlrC::SetLogOnResult(const tClientCharacter& character, uint32_t status)
{
    tOptexLock lock(&fLock);
    fCharacter = character;
    fLogOnStatus = status;
}

// Leaves the log-on status at the kWaiting set by CreateCharacter; a creation's outcome is read
// from GetCreateStatus.
void tCharacterLogOnCtlrC::SetCreateResult(const tClientCharacter& character, uint32_t status)
{
    tOptexLock lock(&fLock);
    fCharacter = character;
    fCreateStatus = status;
}

tCharacterLogOnRelayC* tCharacterLogOnCtlrC::GetRelay()
{
    tOptexLock lock(&fLock);
    return fRelay;
}
