#include "CORE/vxr3d/glsurface/AppSettingsHook.h"

#include <atomic>

namespace nSurface {

namespace {
std::atomic<tInstanceSettingsQuery> gQuery{nullptr};
}

void SetInstanceSettingsQuery(tInstanceSettingsQuery query) { gQuery = query; }

bool QueryInstanceSettings()
{
    tInstanceSettingsQuery query = gQuery;
    return query ? query() : true;
}

}  // namespace nSurface
