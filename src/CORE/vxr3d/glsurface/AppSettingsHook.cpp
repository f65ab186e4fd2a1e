/*
 * Holds the two hooks in atomic pointers, so setting and calling them needs no lock; a null
 * pointer selects the default answer.
 */
#include "CORE/vxr3d/glsurface/AppSettingsHook.h"

#include <atomic>

namespace nSurface {

namespace {
std::atomic<tInstanceSettingsQuery> gQuery{nullptr};
std::atomic<tFontFileLookup> gFontLookup{nullptr};
}  // namespace

void SetInstanceSettingsQuery(tInstanceSettingsQuery query)
{
    gQuery = query;
}

bool QueryInstanceSettings()
{
    // Loaded once, so a hook cleared between the test and the call cannot lead to calling null.
    tInstanceSettingsQuery query = gQuery;
    return query ? query() : true;
}

void SetFontFileLookup(tFontFileLookup lookup)
{
    gFontLookup = lookup;
}

std::string FindFontFileFor(const std::string& family, const std::string& style)
{
    tFontFileLookup lookup = gFontLookup;
    return lookup ? lookup(family, style) : std::string();
}

}  // namespace nSurface
