#pragma once
// A character's move: from the client to the map server (6; the client sends time 0, the
// map server stamps the current time), on to the database (47 move, 48 completion with
// time 0), and default-constructed, wanting no answer, from the map server's start-up
// (49). The answer's time and log-on name depend on who sends it: result 2 with the
// completion time and the account's log-on name for an accepted move, the seconds left
// from the map server to the client, 0 on completion.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>

namespace nStoredProcedureArguments {

class tMetaMapMoveRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapMoveRequest, ".?AVtMetaMapMoveRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tMetaMapMoveResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tMetaMapMoveResponse, ".?AVtMetaMapMoveResponse@tMetaMapMoveRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tMetaMapMoveResponse() = default;
        tMetaMapMoveResponse(const nDatabase::tID& characterID, const tHexPoint& hex, uint32_t time,
                             const std::string& logon)
            : fCharacterID(characterID),
              fHex(hex),
              fTime(time),
              fLogon(logon)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacterID, fHex, fTime, fLogon);
        }
        void ReadBody(nDataStore::tInput& input) override
        {
            ReadAfter<nSwitch::tResponse>(input, *this, fCharacterID, fHex, fTime, fLogon);
        }

        const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
        nDatabase::tID& GetCharacterID() { return fCharacterID; }
        void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
        const tHexPoint& GetHex() const { return fHex; }
        tHexPoint& GetHex() { return fHex; }
        void SetHex(const tHexPoint& hex) { fHex = hex; }
        uint32_t GetTime() const { return fTime; }
        void SetTime(uint32_t time) { fTime = time; }
        const std::string& GetLogon() const { return fLogon; }
        std::string& GetLogon() { return fLogon; }
        void SetLogon(const std::string& logon) { fLogon = logon; }

    private:
        nDatabase::tID fCharacterID;
        tHexPoint fHex;
        uint32_t fTime = 0;
        std::string fLogon;
    };

    tMetaMapMoveRequest() = default;
    tMetaMapMoveRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                        const nDatabase::tID& characterID, const tHexPoint& destination, uint32_t time)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterID(characterID),
          fDestination(destination),
          fTime(time)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterID, fDestination, fTime);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterID, fDestination, fTime);
    }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
    const tHexPoint& GetDestination() const { return fDestination; }
    tHexPoint& GetDestination() { return fDestination; }
    void SetDestination(const tHexPoint& destination) { fDestination = destination; }
    // Seconds since 1970; 0 for none.
    uint32_t GetTime() const { return fTime; }
    void SetTime(uint32_t time) { fTime = time; }

private:
    nDatabase::tID fCharacterID;
    tHexPoint fDestination;
    uint32_t fTime = 0;
};

}  // namespace nStoredProcedureArguments
