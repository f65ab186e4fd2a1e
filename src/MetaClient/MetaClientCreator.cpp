/*
 * Builds a client object under a name made from the base name and the current character's log-on.
 * CreateHandler settles the name first and calls Create last, so a missing character ends the call
 * before anything is made.
 */
#include "MetaClient/MetaClientCreator.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "common/Debug/Validate.h"
#include "network/VQXPlayer.h"

#include <optional>
#include <utility>

namespace {

constexpr const char* kSource = "MetaClient\\MetaClientCreator";
constexpr int kCharacterLine = 44;

}  // namespace

tMetaClientCreator::tMetaClientCreator(std::string name) : fName(std::move(name)) {}

tMetaClientCreator::~tMetaClientCreator() = default;

nSwitch::tDataHandler* tMetaClientCreator::CreateHandler()
{
    if (fName.empty()) {
        SetName(nSwitch::tUniqueName());
        return Create();
    }
    std::optional<std::string> logOn;
    {
        // The guard lives only in this block: logOn keeps a copy of the name, so the character is
        // no longer held when Create runs.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            logOn = character->GetLogonName();
    }
    QV_VALIDATE_TEXT_AT(logOn.has_value(), "character", kSource, kCharacterLine);
    if (!logOn)
        return nullptr;
    // The second text comes first: the base name, then the log-on.
    SetName(nSwitch::tUniqueName(*logOn, fName));
    return Create();
}
