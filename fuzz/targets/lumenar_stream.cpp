// A Lumenar bank's stream read from arbitrary bytes, in the compact and the text form
// under the complete, change and state flags, for the kind and banks the first byte
// picks (tLumenarShip); then the bank updates, fires and defends its ship, and the
// last eight bytes are a die and a range for the look-up of every Lumenar table.
// Nothing reads or writes past the four banks or a table.
#include "FuzzSupport.h"
#include "LumenarShip.h"
#include "SystemStreamInput.h"
#include "weapons/LumenarTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kBlockSize = 480;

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
    const uint32_t flags = nFuzz::tLumenarShip::FlagsOf(head);

    nFuzz::tLumenarShip ship(head);
    tLumenarBank* bank = &ship.Bank();
    nShipSysTest::tFakeShipServices& services = ship.Services();

    nFuzz::ReadSystemInput(*bank, data, size, flags, kBlockSize);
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
