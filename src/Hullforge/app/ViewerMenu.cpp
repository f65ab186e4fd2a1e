/*
 * Builds the whole menu tree in the constructor and afterwards only changes marks and grey states
 * in it. The check and grey setters and the queries by id go through mFind, which returns a
 * pointer into the nested vectors, so a write through it changes the tree itself. mRadioCheck
 * looks for the enclosing submenu instead, because it must also alter the chosen item's siblings.
 * A setter that can't place its id returns false and leaves the tree as it was.
 */
#include "Hullforge/app/ViewerMenu.h"

namespace {

tMenuEntry Item(int32_t id, const char* caption, bool greyed = false)
{
    tMenuEntry entry;
    entry.fId = id;
    entry.fCaption = caption;
    entry.fGreyed = greyed;
    return entry;
}

tMenuEntry Menu(const char* caption, std::vector<tMenuEntry> items)
{
    tMenuEntry entry;
    entry.fCaption = caption;
    entry.fItems = std::move(items);
    return entry;
}

// Searches depth first, testing an entry before its children, so the first match in menu order
// wins. The pointer stays good only while no vector on its path is resized.
tMenuEntry* FindIn(std::vector<tMenuEntry>& entries, int32_t id)
{
    for (tMenuEntry& entry : entries) {
        // Separators and submenus share id 0, so without the second test a search for 0 would
        // return "&File", the first entry of the bar.
        if (entry.fId == id && id != 0)
            return &entry;
        if (tMenuEntry* found = FindIn(entry.fItems, id))
            return found;
    }
    return nullptr;
}

// The submenu holding the item id.
tMenuEntry* ParentOf(std::vector<tMenuEntry>& entries, int32_t id)
{
    for (tMenuEntry& entry : entries) {
        for (const tMenuEntry& item : entry.fItems)
            if (item.fId == id)
                return &entry;
        if (tMenuEntry* found = ParentOf(entry.fItems, id))
            return found;
    }
    return nullptr;
}

}  // namespace

std::string tMenuEntry::mLabel() const
{
    const size_t tab = fCaption.find('\t');
    return tab == std::string::npos ? fCaption : fCaption.substr(0, tab);
}

std::string tMenuEntry::mKeyHint() const
{
    // The tab itself is skipped: "E&xit\tEsc" gives "Esc".
    const size_t tab = fCaption.find('\t');
    return tab == std::string::npos ? std::string() : fCaption.substr(tab + 1);
}

tViewerMenu::tViewerMenu()
{
    using namespace nViewerIds;
    fBar.push_back(Menu("&File", {Item(kLoadModel, "&Load Model\t'L'"), Item(kExit, "E&xit\tEsc")}));
    // mSubmenu relies on this layout: "&Options" must stay second in the bar, with its three
    // submenus as its first items. An empty tMenuEntry{} is a separator.
    fBar.push_back(Menu(
        "&Options", {
                        Menu("&LOD", {Item(kAutoLOD, "&Automatic\t'A'"), Item(101, "LOD 1\t'1'", true),
                                      Item(102, "LOD 2\t'2'", true), Item(103, "LOD 3\t'3'", true),
                                      Item(104, "LOD 4\t'4'", true), Item(105, "LOD 5\t'5'", true)}),
                        Menu("Shade &Mode", {Item(kNoShade, "&No Shade\t'N'"), Item(kFlatShade, "&Flat Shade\t'F'"),
                                             Item(kSmoothShade, "&Smooth Shade\t'S'")}),
                        Menu("&Polygon Mode",
                             {Item(kPoints, "&Points\t'P'"), Item(kLines, "L&ines\t'I'"), Item(kSolid, "Soli&d\t'D'")}),
                        Item(kRefresh, "&Refresh\tF5"),
                        Item(kResetCamera, "Reset &Camera\t'R'"),
                        tMenuEntry{},
                        Item(kZBuffer, "Render with &ZBuffer\t'Z'"),
                        tMenuEntry{},
                        Item(kDecals, "S&how Decals\t'H'"),
                        Item(kSurfaceNormals, "Show Surface Normals"),
                        Item(kVertexNormals, "Show Vertex Normals"),
                    }));
    fBar.push_back(Menu("&Help", {Item(kAbout, "&About")}));
}

tMenuEntry* tViewerMenu::mFind(int32_t id)
{
    return FindIn(fBar, id);
}

const tMenuEntry* tViewerMenu::mFind(int32_t id) const
{
    // The cast lets one search serve both overloads; FindIn changes nothing, and the result goes
    // out as const again.
    return FindIn(const_cast<std::vector<tMenuEntry>&>(fBar), id);
}

tMenuEntry* tViewerMenu::mSubmenu(int32_t index)
{
    if (index < 0 || index > 2)
        return nullptr;
    return &fBar[1].fItems[static_cast<size_t>(index)];
}

bool tViewerMenu::mCheck(int32_t id, bool checked)
{
    tMenuEntry* entry = mFind(id);
    if (!entry)
        return false;
    entry->fChecked = checked;
    // Turns the mark back into a plain tick, even if mRadioCheck had made it a dot.
    entry->fRadio = false;
    return true;
}

bool tViewerMenu::mEnable(int32_t id, bool enabled)
{
    tMenuEntry* entry = mFind(id);
    if (!entry)
        return false;
    entry->fGreyed = !enabled;
    return true;
}

bool tViewerMenu::mRadioCheck(int32_t first, int32_t last, int32_t id)
{
    tMenuEntry* parent = ParentOf(fBar, id);
    // Refuses before any mark is touched. With the range 40010 to 40012, id 40030 has a parent but
    // fails the range test.
    if (!parent || id < first || id > last)
        return false;
    for (tMenuEntry& item : parent->fItems) {
        // Siblings outside the range keep their marks: a call for 101 to 105 leaves item 100 of
        // the same submenu alone.
        if (item.fId >= first && item.fId <= last) {
            item.fChecked = item.fId == id;
            item.fRadio = item.fChecked;
        }
    }
    return true;
}

bool tViewerMenu::mIsChecked(int32_t id) const
{
    const tMenuEntry* entry = mFind(id);
    return entry && entry->fChecked;
}

bool tViewerMenu::mIsGreyed(int32_t id) const
{
    const tMenuEntry* entry = mFind(id);
    return entry && entry->fGreyed;
}

bool tViewerMenu::mCanChoose(int32_t id) const
{
    const tMenuEntry* entry = mFind(id);
    return entry && !entry->mIsSubmenu() && !entry->fGreyed;
}
