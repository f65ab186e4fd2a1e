/*
 * Answers a character lookup with a list of map icons. Each icon is a small streamable record with
 * its own key and version, nested in the response, which in turn streams the whole vector after
 * its tResponse base. The request side comes unchanged from the lookup base. The icon's field list
 * appears in its constructor, its write and read methods and its least size, so a change to the
 * fields has to reach all of them.
 */
#pragma once
// The fleet icons of the map as the asking player's character sees them: character
// server 15, database 29.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetFleetDataRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetFleetDataRequest, ".?AVtGetFleetDataRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetFleetDataResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetFleetDataResponse,
                     ".?AVtGetFleetDataResponse@tGetFleetDataRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        // One icon of the map: a character, the ship shown for it, where it is.
        class tFleetIconInfo : public nDataStore::tStreamable {
            QV_CLASS_KEY(tFleetIconInfo,
                         ".?AVtFleetIconInfo@tGetFleetDataResponse@tGetFleetDataRequest@nStoredProcedureArguments@@")

            static constexpr uint8_t kVersion = 0;

            // The version is handed to the tStreamable base in both constructors. The ids and the
            // position keep their own defaults here, while the other fields take the initializers
            // written beside them.
            tFleetIconInfo() : nDataStore::tStreamable(kVersion) {}
            // Character id and ship id have the same type, and the last three parameters convert
            // to one another silently, so arguments in the wrong order still compile.
            tFleetIconInfo(const nDatabase::tID& characterID, const nDatabase::tID& shipID, const tHexPoint& position,
                           uint32_t classType, bool own, uint32_t politicalControl)
                : nDataStore::tStreamable(kVersion),
                  fCharacterID(characterID),
                  fShipID(shipID),
                  fPosition(position),
                  fClassType(classType),
                  fOwn(own),
                  fPoliticalControl(politicalControl)
            {
            }

            void WriteBody(nDataStore::tOutput& output) const override
            {
                // This order is the stream layout and must match ReadBody exactly. The one-byte
                // flag stands between two words, so a swap on one side would shift what follows
                // it.
                WriteFields(output, fCharacterID, fShipID, fPosition, fClassType, fOwn, fPoliticalControl);
            }
            void ReadBody(nDataStore::tInput& input) override
            {
                ReadFields(input, fCharacterID, fShipID, fPosition, fClassType, fOwn, fPoliticalControl);
            }

            const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
            nDatabase::tID& GetCharacterID() { return fCharacterID; }
            void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
            const nDatabase::tID& GetShipID() const { return fShipID; }
            nDatabase::tID& GetShipID() { return fShipID; }
            void SetShipID(const nDatabase::tID& shipID) { fShipID = shipID; }
            const tHexPoint& GetPosition() const { return fPosition; }
            tHexPoint& GetPosition() { return fPosition; }
            void SetPosition(const tHexPoint& position) { fPosition = position; }
            uint32_t GetClassType() const { return fClassType; }
            void SetClassType(uint32_t classType) { fClassType = classType; }
            // The asking character's own icon.
            bool IsOwn() const { return fOwn; }
            void SetOwn(bool own) { fOwn = own; }
            uint32_t GetPoliticalControl() const { return fPoliticalControl; }
            void SetPoliticalControl(uint32_t politicalControl) { fPoliticalControl = politicalControl; }

            // The least bytes one icon takes: 4 for each of the two ids, the hex body, 4 for the
            // class type, 1 for the flag and 4 for the political control. That is 17 plus
            // tHexPoint::kBodySize. Keep it in step with WriteBody.
            static constexpr uint32_t kLeastBodySize = 4 + 4 + tHexPoint::kBodySize + 4 + 1 + 4;

        private:
            nDatabase::tID fCharacterID;
            nDatabase::tID fShipID;
            tHexPoint fPosition;
            // Starts with all 32 bits set, so an icon whose class type was never given reads
            // 4294967295 and can be told from one set to 0.
            uint32_t fClassType = 0xFFFFFFFFu;
            bool fOwn = false;
            uint32_t fPoliticalControl = 0;
        };

        // Begins with no icons. There is no constructor taking a list, so the answering side fills
        // it through SetIcons or the changeable GetIcons.
        tGetFleetDataResponse() = default;

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fIcons);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fIcons); }

        const std::vector<tFleetIconInfo>& GetIcons() const { return fIcons; }
        std::vector<tFleetIconInfo>& GetIcons() { return fIcons; }
        // Replaces all icons with a copy of the given list; to add to those already there, use the
        // changeable GetIcons.
        void SetIcons(const std::vector<tFleetIconInfo>& icons) { fIcons = icons; }

    private:
        std::vector<tFleetIconInfo> fIcons;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
