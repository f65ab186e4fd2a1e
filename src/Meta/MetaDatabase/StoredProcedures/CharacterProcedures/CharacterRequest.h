#pragma once
// A player's character and the campaign password the player typed: to the character
// server (2 connect, 3 create) and on to the database (13 find by log-on name, 14 create,
// 15 log on, 16 log off). The password is compared by the creation alone and is never
// logged. The answer carries the character as stored.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>

namespace nStoredProcedureArguments {

// Value constructors: for creation (team none, no IP address text), for connection
// (race 0, a human, team none) and for a computer character (no password, no IP text).
class tCharacterRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCharacterRequest, ".?AVtCharacterRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tCharacterResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tCharacterResponse, ".?AVtCharacterResponse@tCharacterRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tCharacterResponse() = default;
        explicit tCharacterResponse(const tServCharacter& record) : fCharacter(record) {}

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacter);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fCharacter); }

        const tClientCharacter& GetCharacter() const { return fCharacter; }
        tClientCharacter& GetCharacter() { return fCharacter; }
        void SetCharacter(const tClientCharacter& character) { fCharacter = character; }

        // The client copy of the record.
        void SetCharacter(const tServCharacter& record) { fCharacter = tClientCharacter(record); }

    private:
        tClientCharacter fCharacter;
    };

    tCharacterRequest() = default;
    tCharacterRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                      const std::string& logonName, const std::string& characterName, const std::string& password,
                      uint32_t race, bool computer)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fPassword(password)
    {
        fCharacter.SetLogonName(logonName);
        fCharacter.SetCharacterName(characterName);
        fCharacter.SetRace(static_cast<int32_t>(race));
        fCharacter.SetAI(computer);
        fCharacter.SetTeam(kNoTeam);
    }
    tCharacterRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                      const std::string& logonName, const std::string& characterName, const std::string& password,
                      const std::string& ipAddress)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fPassword(password)
    {
        fCharacter.SetLogonName(logonName);
        fCharacter.SetCharacterName(characterName);
        fCharacter.SetIPAddress(ipAddress);
        fCharacter.SetRace(0);
        fCharacter.SetAI(false);
        fCharacter.SetTeam(kNoTeam);
    }
    tCharacterRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                      const std::string& logonName, const std::string& characterName, uint32_t race, bool computer,
                      int32_t team)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
        fCharacter.SetLogonName(logonName);
        fCharacter.SetCharacterName(characterName);
        fCharacter.SetRace(static_cast<int32_t>(race));
        fCharacter.SetAI(computer);
        fCharacter.SetTeam(team);
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacter, fPassword);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacter, fPassword);
    }

    const tClientCharacter& GetCharacter() const { return fCharacter; }
    tClientCharacter& GetCharacter() { return fCharacter; }
    void SetCharacter(const tClientCharacter& character) { fCharacter = character; }
    const std::string& GetPassword() const { return fPassword; }
    std::string& GetPassword() { return fPassword; }
    void SetPassword(const std::string& password) { fPassword = password; }

    static constexpr int32_t kNoTeam = -1;

private:
    tClientCharacter fCharacter;
    std::string fPassword;
};

}  // namespace nStoredProcedureArguments
