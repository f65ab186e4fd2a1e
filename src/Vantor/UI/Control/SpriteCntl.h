#pragma once
// tSpriteCntl: the three image lists of a button (normal, disabled, highlighted). Ids are
// cast-relative member numbers until held, then global cast item ids, each locked in the
// cast manager until released (also by the destructor).
#include "Vantor/UI/Cast/AssetParts.h"

#include <cstdint>

class tControl;

class tSpriteCntl {
public:
    static constexpr uint32_t kHeld = 2;

    tSpriteCntl() = default;
    virtual ~tSpriteCntl();

    void mSetLists(const tSpriteLists& lists);
    // Makes the ids global for the owner's cast and locks them, once.
    void mHold(const tControl& owner);
    void mRelease();
    // The image for the owner's value: the disabled list (or its last entry) when disabled,
    // else the highlighted entry at the value when there is one, else the normal list (or
    // its last entry). 0 when no list gives one.
    uint32_t mChoose(tControl& owner) const;
    // Shows the chosen image on the owner, when there is one.
    void mApply(tControl& owner) const;

    const tSpriteLists& mGetLists() const { return fLists; }
    uint32_t mGetFlags() const { return fFlags; }

    tSpriteCntl(const tSpriteCntl&) = delete;
    tSpriteCntl& operator=(const tSpriteCntl&) = delete;

private:
    uint32_t fFlags = 0;
    tSpriteLists fLists;
};
