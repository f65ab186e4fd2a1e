#pragma once
// The creators of the Lumenar banks, one class per variant; each builds a tLumenarBank
// with the settings of its row in the table of variants. "Qv1", "Qv2" and "Qv3" are
// answered by two creators each: the later rows (tQv1_Creator, tQv2_Creator,
// tQv3_Creator) win, so the heavy, medium and light creators are never chosen.
#include "weapons/WeaponCreator.h"

#include <cstdint>

struct tCreatorRow;

class tLumenarCreator : public tWeaponCreator {
public:
    tBaseWeapon* Create(tShipSystems* owner, int32_t shots) const override;
    const char* GetSpecCode() const override;

protected:
    // rowName: the variant's name in the table of variants.
    explicit tLumenarCreator(const char* rowName);

private:
    const tCreatorRow& fSettings;
};

class tHeavyLumenar_Creator final : public tLumenarCreator {
public:
    tHeavyLumenar_Creator() : tLumenarCreator("tHeavyLumenar_Creator") {}
};
class tMediumLumenar_Creator final : public tLumenarCreator {
public:
    tMediumLumenar_Creator() : tLumenarCreator("tMediumLumenar_Creator") {}
};
class tLightLumenar_Creator final : public tLumenarCreator {
public:
    tLightLumenar_Creator() : tLumenarCreator("tLightLumenar_Creator") {}
};
class tXtraHeavyLumenar_Creator final : public tLumenarCreator {
public:
    tXtraHeavyLumenar_Creator() : tLumenarCreator("tXtraHeavyLumenar_Creator") {}
};
class tQv1_Creator final : public tLumenarCreator {
public:
    tQv1_Creator() : tLumenarCreator("tQv1_Creator") {}
};
class tQv2_Creator final : public tLumenarCreator {
public:
    tQv2_Creator() : tLumenarCreator("tQv2_Creator") {}
};
class tQv3_Creator final : public tLumenarCreator {
public:
    tQv3_Creator() : tLumenarCreator("tQv3_Creator") {}
};
class tQvG_Creator final : public tLumenarCreator {
public:
    tQvG_Creator() : tLumenarCreator("tQvG_Creator") {}
};

// Refers to the eight creator objects, which keeps them in a program that calls it;
// answers how many of them are in the creator list.
int32_t LumenarCreatorAnchor();
