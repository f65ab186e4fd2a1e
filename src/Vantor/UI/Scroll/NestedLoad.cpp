/*
 * Keeps the ids being loaded on one shared stack, where a guard pops the last entry, so guards
 * must end in reverse order of creation.
 */
#include "Vantor/UI/Scroll/NestedLoad.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<uint32_t>& Loading()
{
    static std::vector<uint32_t> ids;
    return ids;
}

}  // namespace

tNestedLoad::tNestedLoad(uint32_t assetId)
{
    Loading().push_back(assetId);
}

tNestedLoad::~tNestedLoad()
{
    Loading().pop_back();
}

bool tNestedLoad::IsLoading(uint32_t assetId)
{
    const std::vector<uint32_t>& ids = Loading();
    return std::find(ids.begin(), ids.end(), assetId) != ids.end();
}
