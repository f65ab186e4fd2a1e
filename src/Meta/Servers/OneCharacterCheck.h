#pragma once
// The checks of an answer that should hold one given character taken for update.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "common/Database/ID.h"

#include <vector>

// The line to log when the answer does not hold exactly that character; null when it does.
inline const char* OneCharacterFailure(const std::vector<tServCharacter>& characters, const nDatabase::tID& id)
{
    if (characters.empty())
        return "Tried to get a character for update, but got none back";
    if (characters.size() > 1)
        return "Tried to get one character for update, but got back many";
    if (characters.front().GetID() != id)
        return "Tried to get a particular character for update, but got back the wrong one";
    return nullptr;
}
