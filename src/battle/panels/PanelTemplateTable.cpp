/*
 * Holds one constant table of panel scenes and the two passes over it. Preloading walks from the
 * top, building each scene and its controls under the owner and concealing it again, and stops at
 * the first row whose template is null. Hiding walks the whole table by scene name, so it needs
 * nothing remembered from the preload. Row order therefore matters: a templated row placed after a
 * null one would not be preloaded.
 */
#include "battle/panels/PanelTemplateTable.h"

#include "Vantor/UI/Core/VisObject.h"
#include "ui/UISceneHelpers.h"

namespace nPanelTemplateTable {
namespace {

// The base templates the rows name.
constexpr const char* kTemplates[4] = {"A2_TEMPLATE", "A3_TEMPLATE", "A4_TEMPLATE", "A6_TEMPLATE"};
// Points into kTemplates by position, so reordering that array would silently give the A3 rows
// another base scene.
constexpr const char* kA3 = kTemplates[1];
constexpr const char* kA6 = kTemplates[3];

}  // namespace
}  // namespace nPanelTemplateTable

using nPanelTemplateTable::kA3;
using nPanelTemplateTable::kA6;

// clang-format off
const std::array<tPanelTemplateRow, kPanelTemplateRows> kPanelTemplateTable = {{
    {"A3_MapIcons", kA3, {}},
    {"A3_HELM", kA3, {}},
    {"A3_SCIENCE", kA3, {}},
    {"A3_COMM", kA3, {}},
    {"A3_COMM_CHOICE1", kA3, {}},
    {"A3_COMM_CHOICE2", kA3, {}},
    {"CommButtons", kA3, {}},
    {"A3_ENERGY", kA3, {}},
    {"A3_2DMAP", kA3, {}},
    {"A3_ShuttleConversion", kA3, {}},
    {"A3_PREFS", kA3, {"CameraRadio"}},
    {"A6_DRONES", kA6, {}},
    {"A6_FIGHTER", kA6, {"FighterRadio"}},
    {"A6_FUSION", kA6, {"FusionRadio"}},
    {"A6_VORTANE", kA6, {"VortaneRadio"}},
    {"A6_QUELLON", kA6, {"QuellonRadio"}},
    {"A6_PLASMA", kA6, {"PlasmaRadio", "PlasmaType", "PlasmaIRadio"}},
    {"A6_TRACTOR", kA6, {"mTractorPower", "mTractorRotate"}},
    {"A6_MULTIPLE", kA6, {"MultiRadio"}},
    {"A6_LUMENAR", kA6, {"LumenarRadio"}},
    {"A6_DISRUPTOR", kA6, {"DisruptRadio"}},
    {"A6_QRB", kA6, {"QRBRadius"}},
    {"A6_QXL", kA6, {"QXLRadio"}},
    {"A6_AMD", kA6, {"AMDRadio"}},
    {"A6_SENSOR", kA6, {"ECMRadio", "ECCMRadio"}},
    {"A3_WEAPONS", nullptr, {}},
    {"A3_ALLWEAPONS", nullptr, {}},
    {"A3_SECURITY", nullptr, {}},
    {"A3_MultiSECURITY", nullptr, {}},
    {"A3_SECURITY_CAPTURE", nullptr, {}},
    {"A6_SHUTTLE", nullptr, {}},
    {"A6_TRANSPORTER", nullptr, {}},
    {"A6_SHIELDS", nullptr, {}},
    {"A3_FLEET", nullptr, {}},
    {"A3_ENGINEER", nullptr, {}},
    {"A3_DEFENSE", nullptr, {}},
}};
// clang-format on

int32_t PreloadPanelTemplates(tObjBase* owner)
{
    int32_t row = 0;
    // The bound is tested before the row is read, so a table without a null template would still
    // end at 36. As it stands, rows 0 to 24 are built and row 25, A3_WEAPONS, ends the walk.
    for (; row < kPanelTemplateRows && kPanelTemplateTable[static_cast<size_t>(row)].fTemplate != nullptr; ++row) {
        const tPanelTemplateRow& entry = kPanelTemplateTable[static_cast<size_t>(row)];
        const uint32_t base = static_cast<uint32_t>(UIGetSceneIndex(tString(entry.fTemplate)));
        tVisObject* scene = UIShowSceneAtOwner(tString(entry.fScene), tString(""), owner, base, nullptr);
        // Unused control slots are null and are passed over. A6_PLASMA fills all three slots,
        // A6_FUSION just the first. If the scene could not be shown, its controls are skipped too,
        // as they would have no parent.
        for (const char* control : entry.fControls)
            if (control != nullptr && scene != nullptr)
                UIShowSceneAtOwner(tString(control), tString(""), scene, base, nullptr);
        UIConcealScene(tString(entry.fScene));
    }
    // With the present table this is 25.
    return row;
}

void HidePanelTemplates()
{
    for (const tPanelTemplateRow& entry : kPanelTemplateTable)
        UIHideScene(tString(entry.fScene));
}
