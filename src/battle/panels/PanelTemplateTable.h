#pragma once
// The scenes of control areas 3 and 6 that the battle screen loads with its layout: 36
// rows of a scene, its base template (none in the last eleven) and up to three controls
// shown with it. The layout preloads the rows from the first up to the first without a
// base template; the teardown hides every row's scene. Main thread only.
#include <array>
#include <cstdint>

class tObjBase;

struct tPanelTemplateRow {
    const char* fScene;
    const char* fTemplate;
    const char* fControls[3];
};

inline constexpr int32_t kPanelTemplateRows = 36;
extern const std::array<tPanelTemplateRow, kPanelTemplateRows> kPanelTemplateTable;

// Shows each preloaded row's scene from its base template inside the owner, each of its
// controls from the same template inside the scene, then hides the scene again. Answers
// the number of rows walked.
int32_t PreloadPanelTemplates(tObjBase* owner);
// Hides the scenes of all 36 rows.
void HidePanelTemplates();
