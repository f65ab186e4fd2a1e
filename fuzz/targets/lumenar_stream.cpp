// A Lumenar bank's stream read from arbitrary bytes, in the compact and the text form
// under the complete, change and state flags (bits 0 to 2 of the first byte, as the
// shield streams pick them; bits 3 to 5 pick the kind, bits 6 and 7 the banks), on a
// ship over fake services; then the bank updates and fires, and the last eight bytes
// are a die and a range for the look-up of every Lumenar table. Nothing reads or
// writes past the four banks or a table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "ShieldShip.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/LumenarBank.h"
#include "weapons/LumenarTables.h"

namespace {

constexpr uint32_t kBlockSize = 480;
constexpr std::array<int32_t, 8> kWeaponTypes = {6, 7, 8, 9, 10, 10, 8, 11};

int32_t I32At(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(value);
}

void CheckBank(const tLumenarBank& bank)
{
    if (bank.GetNumberOfBanks() < 0 || bank.GetNumberOfBanks() > tBaseWeapon::kMaxElements)
        __builtin_trap();
    if (bank.GetCurrentBank() < 0 || bank.GetCurrentBank() >= tBaseWeapon::kMaxElements)
        __builtin_trap();
    if (bank.GetHealth() < 0 || bank.GetHealth() > bank.GetMaxHealth())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t head = data[0];
    const uint32_t flags = nFuzz::tShieldShip::FlagsOf(head);
    const uint32_t mode = (flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(size - 1, kBlockSize));
    std::vector<uint8_t> block(kBlockSize, 0);
    std::copy(data + 1, data + 1 + length, block.begin());

    nShipSysTest::tFakeShipServices services;
    services.fTargetID = 20;
    services.fClockRate = 1.0f;
    services.fEngineTime = 1000000.0;
    services.fOthers[20] = nShipSysTest::tFakeShipServices::tOther{tVector3{8, 0, 0}, 1, 25};
    services.fThreatEntities[20] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, 640};
    services.fShipThreats = {20, 21};
    services.fTeamThreats[0] = {tShipServices::tThreatPair{20, 3}, tShipServices::tThreatPair{22, 1}};
    tTestShipSystems set{services};
    set.SetMaxLumenarCapacity(10.0f);
    set.SetLumenarCharge(10.0f);
    SetSystemIDCounter(2);
    const int32_t weaponType = kWeaponTypes[(head >> 3) & 7];
    auto* bank = set.AddWeapon(new tLumenarBank(&set, tBaseWeapon::tSpecRecord{weaponType, 0, head >> 6}), 59);
    bank->SetKind(weaponType == 11 ? kKindQv1 : 33 + ((head >> 3) & 3));
    bank->SetArcCode(21);
    bank->SetTargetID(20);

    tFieldStream in(block.data(), kBlockSize);
    in.SetWriteLength(length);
    const int32_t depth = in.GetDepth();
    if (ReadSystemHeader(in, flags, mode) == bank->GetUniqueID())
        bank->ReadStream(in, flags);
    while (in.GetDepth() > depth)
        in.DecreaseDepth();
    if (in.GetReadPosition() > in.GetWritePosition())
        __builtin_trap();
    CheckBank(*bank);

    bank->Update(1.0f);
    nFuzz::Observe(static_cast<uint64_t>(bank->Fire(true)));
    bank->Update(0.5f);
    CheckBank(*bank);
    nFuzz::Observe(services.fNet.fQueued.size());

    if (size >= 9) {
        const int32_t die = I32At(data + size - 8);
        const int32_t range = I32At(data + size - 4);
        for (const nLumenar::tDamageTable* table : {&nLumenar::Lumenar1Table(), &nLumenar::Lumenar2Table(),
                                                    &nLumenar::Lumenar3Table(), &nLumenar::Lumenar4Table()})
            nFuzz::Observe(static_cast<uint64_t>(nLumenar::LookUpDamage(*table, die, range)));
        nFuzz::Observe(static_cast<uint64_t>(bank->LookUpDamage(die, range)));
        nFuzz::Observe(static_cast<uint64_t>(bank->GetExpectedDamage(static_cast<uint8_t>(range), 0, die)));
    }
    return 0;
}
