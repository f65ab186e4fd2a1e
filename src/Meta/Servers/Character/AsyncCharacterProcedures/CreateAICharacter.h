#pragma once
// The computer characters' names and ship lists.
//
// A name is two letters drawn after the picked list entry, "c2.c1." and the entry: the
// entry at draw % size of the race's list (races 0 to 9; an empty list picks an empty
// entry, a negative race is reported and picks one); a race of 10 or more gets an
// empty name and draws nothing.
//
// A ship list asks for the strength's ship count of ships (at most its entries; all of
// them for a count of 0), each from its entry with the role mask kAIRoleMask; a
// strength without entries gets one of class types 2 to 12 and values 1 to 5000. The
// counts out of their rules are reported and the list is made all the same.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/Character/CharacterSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nAsyncCharacterProcedures {

inline constexpr const char* kAILogOnName = tServCharacter::kAILogOnName;
inline constexpr int64_t kMaxNonNPCShips = 3;
inline constexpr uint32_t kAIRoleMask = 1654;

std::string AICharacterName(int32_t race, tCharacterSettings& settings, const std::function<int32_t()>& random);
std::vector<tMetaSpecLoader::tCreateShipParams> AIShipList(const tAICharacterParameters& parameters);

}  // namespace nAsyncCharacterProcedures
