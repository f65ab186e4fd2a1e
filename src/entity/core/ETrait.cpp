#include "entity/core/ETrait.h"

#include "platform/TextCase.h"

#include <new>

namespace {

tETrait_Creator*& TraitCreators()
{
    static tETrait_Creator* sHead = nullptr;
    return sHead;
}

}  // namespace

tETrait_Creator::tETrait_Creator() : fNextCreator(TraitCreators())
{
    TraitCreators() = this;
}

tETrait_Creator::~tETrait_Creator()
{
    // Static creators go in reverse order of construction; one destroyed out of turn
    // is unlinked wherever it sits, so the list never holds a dead creator.
    for (tETrait_Creator** link = &TraitCreators(); *link != nullptr; link = &(*link)->fNextCreator)
        if (*link == this) {
            *link = fNextCreator;
            break;
        }
}

tETrait_Creator* tETrait_Creator::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (tETrait_Creator* creator = TraitCreators(); creator != nullptr; creator = creator->fNextCreator) {
        const char* own = creator->GetName();
        if (own != nullptr && nPlatform::EqualNoCase(own, name))
            return creator;
    }
    return nullptr;
}

tETrait* tETrait_Creator::Create(const char* name)
{
    tETrait_Creator* creator = Find(name);
    if (creator == nullptr)
        return nullptr;
    try {
        return creator->Create();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
