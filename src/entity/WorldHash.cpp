#include "entity/WorldHash.h"

#include <cstring>

#include "entity/Entity.h"
#include "entity/EntityMgr.h"
#include "entity/PhysicalEntity.h"

namespace {

// 64-bit FNV-1a over little-endian words.
class tHasher {
public:
    void Add(uint32_t word)
    {
        for (int i = 0; i < 4; ++i) {
            fValue ^= (word >> (8 * i)) & 0xFFu;
            fValue *= 0x100000001B3ull;
        }
    }
    void Add(int32_t word) { Add(static_cast<uint32_t>(word)); }
    void Add(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(const tVector3& v)
    {
        Add(v.fX);
        Add(v.fY);
        Add(v.fZ);
    }
    uint64_t Value() const { return fValue; }

private:
    uint64_t fValue = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t WorldStateHash(const tEntityMgr& manager, uint32_t parts)
{
    tHasher hash;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        if (!entity->fIsAlive || entity->OnlyDraws())
            continue;
        hash.Add(entity->GetClassType());
        hash.Add(entity->fClassification);
        hash.Add(entity->fProperties);
        hash.Add(entity->GetTeam());
        const tPhysicalEntity* physical = tPhysicalEntity::Of(entity);
        if (physical != nullptr) {
            hash.Add(physical->GetHealth());
            hash.Add(physical->GetMaxHealth());
            hash.Add(physical->GetTractoredByID());
            hash.Add(physical->Tractored().Count());
            for (int32_t i = 0; i < physical->Tractored().Count(); ++i)
                hash.Add(physical->Tractored()[i]);
        }
        if ((parts & kWorldHashMotion) == 0)
            continue;
        hash.Add(entity->GetPosition());
        if (physical != nullptr) {
            hash.Add(static_cast<uint32_t>(physical->GetRotX()) | static_cast<uint32_t>(physical->GetRotY()) << 16);
            hash.Add(static_cast<uint32_t>(physical->GetRotZ()));
            hash.Add(physical->GetVelocity());
        }
    }
    const tEntityTeams* teams = manager.Services().fTeams;
    for (int32_t a = 0; teams != nullptr && a < kTeamCount; ++a) {
        if (!teams->Exists(a))
            continue;
        hash.Add(a);
        for (int32_t b = 0; b < kTeamCount; ++b)
            hash.Add(teams->Relation(a, b));
    }
    return hash.Value();
}
