#pragma once
// The campaign client's fuzz targets log alice (id 1) on at a hex, with the log file off.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "common/Log/Log.h"
#include "network/VQXPlayer.h"

namespace nFuzz {

inline void LogOnAlice(const tHexPoint& location)
{
    nLog::tLog::Instance()->SetLogFile(false, "");
    auto* character = new tClientCharacter;
    character->SetLogonName("alice");
    character->SetID(nDatabase::tID(1));
    character->SetLocation(location);
    ProgramPlayer().SetCharacter(character);
}

}  // namespace nFuzz
