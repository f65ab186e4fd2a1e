/*
 * Keeps one process-wide linked list of controller creators and makes controllers from it by name.
 * Constructing a creator puts it at the head and destroying it takes it out; a lookup walks from
 * the head, so of two creators with equal names the later one answers.
 */
#include "entity/core/EntityControl.h"

#include "platform/TextCase.h"

namespace {

tControlMgr::tEntityControlCreator*& ControlCreators()
{
    // A static inside the function is ready when the first creator asks for it, whatever order
    // static creators in other source files are constructed in.
    static tControlMgr::tEntityControlCreator* sHead = nullptr;
    return sHead;
}

tControlMgr::tEntityControlCreator* Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (tControlMgr::tEntityControlCreator* creator = ControlCreators(); creator != nullptr;
         creator = creator->fNextCreator) {
        const char* own = creator->GetName();
        if (own != nullptr && nPlatform::EqualNoCase(own, name))
            return creator;
    }
    return nullptr;
}

}  // namespace

tControlMgr::tEntityControlCreator::tEntityControlCreator() : fNextCreator(ControlCreators())
{
    ControlCreators() = this;
}

tControlMgr::tEntityControlCreator::~tEntityControlCreator()
{
    for (tEntityControlCreator** link = &ControlCreators(); *link != nullptr; link = &(*link)->fNextCreator)
        if (*link == this) {
            *link = fNextCreator;
            break;
        }
}

tEntityControl* tControlMgr::Create(tEntity* entity, const char* name)
{
    tEntityControlCreator* creator = Find(name);
    return creator != nullptr ? creator->Create(entity) : nullptr;
}

bool tControlMgr::HasCreator(const char* name)
{
    return Find(name) != nullptr;
}

bool ControlCreatorRegistered(const char* name)
{
    return tControlMgr::HasCreator(name);
}
