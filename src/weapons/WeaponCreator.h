#pragma once
// The weapon creators: one object for each weapon variant, which builds the weapon of
// its family with the variant's settings. Creators are static objects that link
// themselves into one process-wide list as they are constructed and leave it when
// destroyed. Each carries its row in the table of variants; where two creators answer
// one specification code, the one of the higher row wins, whatever order the program's
// static objects happen to be constructed in.
#include <cstdint>
#include <string_view>

class tShipSystems;
class tBaseWeapon;

class tWeaponCreator {
public:
    // name: the variant's class name, for listings.
    tWeaponCreator(int32_t row, const char* name);
    tWeaponCreator(const tWeaponCreator&) = delete;
    tWeaponCreator& operator=(const tWeaponCreator&) = delete;
    virtual ~tWeaponCreator();

    // A new weapon for the set, or null; shots is the mount's number of shots (-1 no
    // limit), which a variant takes or ignores.
    virtual tBaseWeapon* Create(tShipSystems* owner, int32_t shots) const = 0;
    // The specification code text the creator answers to.
    virtual const char* GetSpecCode() const = 0;

    int32_t GetRow() const { return fRow; }
    const char* GetName() const { return fName; }
    const tWeaponCreator* GetNext() const { return fNext; }

    // The creator of the highest row whose code equals code without regard to case;
    // null for an empty code or one that no creator answers.
    static const tWeaponCreator* Find(std::string_view code);
    // The most recently linked creator, the start of a walk through GetNext.
    static const tWeaponCreator* First();

private:
    int32_t fRow;
    const char* fName;
    tWeaponCreator* fNext = nullptr;
};
