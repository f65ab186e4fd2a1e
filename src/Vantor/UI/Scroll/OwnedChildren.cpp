#include "Vantor/UI/Scroll/OwnedChildren.h"

#include "Vantor/UI/Core/ObjBase.h"

#include <algorithm>

void tOwnedChildren::mAdd(tObjBase* child)
{
    if (child != nullptr)
        fChildren.push_back(child);
}

void tOwnedChildren::mDeleteFrom(tObjBase& parent)
{
    // Only live children are looked at: an owned object that left is never touched.
    tObjBase* child = parent.mGetFirstChild();
    while (child != nullptr) {
        tObjBase* next = child->mGetNext();
        const auto owned = std::find(fChildren.begin(), fChildren.end(), child);
        if (owned != fChildren.end()) {
            fChildren.erase(owned);
            parent.mRemoveChild(child, true);
            delete child;
        }
        child = next;
    }
    fChildren.clear();
}
