/*
 * Strips a client character list in place, leaving only the viewer's own entry whole.
 */
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"

namespace nStoredProcedureArguments {

void tGetClientCharacterRequest::tGetClientCharacterResponse::HidePrivateFields(const nDatabase::tID& viewer)
{
    for (tClientCharacter& character : fCharacters) {
        // An invalid viewer matches nobody, not even a character whose id is invalid too.
        if (viewer.IsValid() && character.GetID() == viewer)
            continue;
        character.SetLogonName("");
        character.SetIPAddress("");
    }
}

}  // namespace nStoredProcedureArguments
