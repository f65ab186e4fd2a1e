#pragma once
// Guards the objects that create other cast objects while they load (scroll box contents,
// table cells) against casts whose objects contain themselves: a box whose content is
// the box, or a table that names a table holding it, would otherwise load without end.
// While a guard lives its asset id counts as loading; an id already loading is refused.
// Main thread only.
#include <cstdint>

class tNestedLoad {
public:
    explicit tNestedLoad(uint32_t assetId);
    ~tNestedLoad();

    // Whether the id is being loaded further out (and so must not be created inside).
    static bool IsLoading(uint32_t assetId);

    tNestedLoad(const tNestedLoad&) = delete;
    tNestedLoad& operator=(const tNestedLoad&) = delete;
};
