#pragma once
// Asks the ship server (procedure 2) to build ships of a race from creation
// parameters, one entry per ship, for an owner (none for auction ships). The answer
// lists the ships made and repeats the owner.
//
// Body after the request header: race (u32), the parameters (u32 count, each nested),
// then the owner's id nested, although the owner is the second member. Answer after
// the result: the ship ids (u32 count, each nested), the owner's id nested.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tCreateShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCreateShipsRequest, ".?AVtCreateShipsRequest@nStoredProcedureArguments@@")

    using tParamsList = std::vector<tMetaSpecLoader::tCreateShipParams>;

    class tCreateShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tCreateShipsResponse, ".?AVtCreateShipsResponse@tCreateShipsRequest@nStoredProcedureArguments@@")

        tCreateShipsResponse();
        // The owner is the request's.
        tCreateShipsResponse(const tCreateShipsRequest& request, const std::vector<nDatabase::tID>& shipIDs);
        ~tCreateShipsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
        const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }
        nDatabase::tID& GetCharacterID() { return fOwnerID; }
        const nDatabase::tID& GetCharacterID() const { return fOwnerID; }

    private:
        std::vector<nDatabase::tID> fShipIDs;
        nDatabase::tID fOwnerID;
    };

    tCreateShipsRequest();
    tCreateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t race,
                        tParamsList params, nDatabase::tID ownerID);
    ~tCreateShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetRace() const { return fRace; }
    void SetRace(uint32_t race) { fRace = race; }
    nDatabase::tID& GetOwnerID() { return fOwnerID; }
    const nDatabase::tID& GetOwnerID() const { return fOwnerID; }
    tParamsList& GetParams() { return fParams; }
    const tParamsList& GetParams() const { return fParams; }

private:
    uint32_t fRace = 0;
    nDatabase::tID fOwnerID;
    tParamsList fParams;
};

}  // namespace nStoredProcedureArguments
