/*
 * Keeps the newest chat lines, at most kMaxLines, with a changed flag for whoever shows them.
 */
#include "network/NetChatStore.h"

void tNetChatStore::Add(const std::string& line, int32_t colour)
{
    if (fLines.size() == kMaxLines) {
        fLines.pop_front();
    }
    fLines.push_back({line.substr(0, kMaxLineLength), colour});
    fChanged = true;
}

// The reference points into the store and is good until that line is dropped.
const std::string& tNetChatStore::GetLine(std::size_t index, int32_t& colour) const
{
    if (index >= fLines.size()) {
        colour = 0;
        return fEmpty;
    }
    colour = fLines[index].fColour;
    return fLines[index].fText;
}

bool tNetChatStore::TakeChanged()
{
    const bool changed = fChanged;
    fChanged = false;
    return changed;
}

void tNetChatStore::Clear()
{
    fLines.clear();
    fChanged = true;
}
