/*
 * Keeps the singly linked list behind tWeaponCreator: construction pushes at the head, so a walk
 * runs from the newest creator to the oldest, and Find goes through the whole list because a
 * higher row may stand anywhere in it.
 */
#include "weapons/WeaponCreator.h"

#include "platform/TextCase.h"

namespace {

// Constant-initialised: creators of other files may link themselves in before this
// file's static objects are made.
constinit tWeaponCreator* gFirstCreator = nullptr;

}  // namespace

tWeaponCreator::tWeaponCreator(int32_t row, const char* name) : fRow(row), fName(name), fNext(gFirstCreator)
{
    gFirstCreator = this;
}

tWeaponCreator::~tWeaponCreator()
{
    // Walking the links instead of the creators lets one assignment cut out the head as well as a
    // later entry.
    for (tWeaponCreator** link = &gFirstCreator; *link != nullptr; link = &(*link)->fNext) {
        if (*link == this) {
            *link = fNext;
            return;
        }
    }
}

const tWeaponCreator* tWeaponCreator::Find(std::string_view code)
{
    if (code.empty())
        return nullptr;
    const tWeaponCreator* found = nullptr;
    for (const tWeaponCreator* creator = gFirstCreator; creator != nullptr; creator = creator->fNext) {
        const char* own = creator->GetSpecCode();
        if (own != nullptr && nPlatform::EqualNoCase(own, code) && (found == nullptr || creator->fRow > found->fRow))
            found = creator;
    }
    return found;
}

const tWeaponCreator* tWeaponCreator::First()
{
    return gFirstCreator;
}
