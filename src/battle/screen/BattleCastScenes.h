#pragma once
// The scenes the battle's set-up takes from the cast at any screen width: the panel
// scenes it preloads (each shown once inside the layout in its template and hidden
// again), and the 800 x 600 layout, the panels' templates and the weapon and security
// panels it always shows. Header only, so that the front end can check them before a
// battle without linking the battle screen.
#include <array>

namespace tState_Namespace_Tactical {

struct tBattlePreload {
    const char* fScene;
    const char* fTemplate;
};

inline constexpr tBattlePreload kBattlePreloads[] = {
    {"A3_SECURITY_CAPTURE", "A3_TEMPLATE"}, {"A6_SHUTTLE", "A6_TEMPLATE"},  {"A6_TRANSPORTER", "A6_TEMPLATE"},
    {"A6_SHIELDS", "A6_TEMPLATE"},          {"A3_FLEET", "A3_TEMPLATE"},    {"A3_ENGINEER", "A3_TEMPLATE"},
    {"A3_DEFENSE", "A3_TEMPLATE"},          {"A3_FIGHTERS", "A3_TEMPLATE"}, {"A3_ShuttleConversion", "A3_TEMPLATE"},
};

inline constexpr std::array<const char*, 6> kBattleFixedScenes = {"tactical800x600", "A3_TEMPLATE",   "A6_TEMPLATE",
                                                                  "A3_WEAPONS",      "A3_ALLWEAPONS", "A3_SECURITY"};

}  // namespace tState_Namespace_Tactical
