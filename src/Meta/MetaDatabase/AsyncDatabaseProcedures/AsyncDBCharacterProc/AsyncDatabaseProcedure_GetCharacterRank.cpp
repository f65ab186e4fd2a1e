#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharacterRank::~tGetCharacterRank() = default;

void tGetCharacterRank::Fill(const tServCharacter& character, nArgs::tGetCharacterRankRequest::tGetCharacterRankResponse& response)
{
    response.SetRank(static_cast<uint32_t>(character.GetRank()));
}

}  // namespace nAsyncDatabaseProcedure
