#pragma once
// The children an object made itself (a slider's track and thumb, a navigator's view
// rectangle, the objects a table or scroll box created when loaded). The tree deletes no
// child, so the maker deletes those still among its children when it goes; one that was
// taken away (and perhaps deleted) by someone else is left alone.
#include <vector>

class tObjBase;

class tOwnedChildren {
public:
    tOwnedChildren() = default;
    ~tOwnedChildren() = default;

    void mAdd(tObjBase* child);
    // Removes and deletes every owned object that is still a child of the parent.
    void mDeleteFrom(tObjBase& parent);

    tOwnedChildren(const tOwnedChildren&) = delete;
    tOwnedChildren& operator=(const tOwnedChildren&) = delete;

private:
    std::vector<tObjBase*> fChildren;
};
