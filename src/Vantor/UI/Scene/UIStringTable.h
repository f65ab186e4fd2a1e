#pragma once
// The UI string table: tags read from a UTF-16BE string file ("ux5.txt"), each given
// the next id of one process-wide counter (starting at 1, whichever file or table the
// tag comes from), and the text of each id.
//
// A file holds entries "|tag|text" ended by a carriage return or line feed; anything
// outside an entry is skipped while looking for the next "|". A tag keeps the low byte
// of each character, is at most 2047 characters (a longer one throws tX5EngineErr
// "String tag entry too big.  Possible buffer overrun.") and an empty one becomes " ".
// A text keeps at most 2047 characters; at that limit the UI trace channel gets a
// warning and the rest of the line is skipped.
//
// Texts are stored at index id - 1, so ids and texts stay in step: a names-only load
// registers the tags and stores an empty text for each. A file that cannot be opened
// changes nothing. mGetString gives a shared "???" for id 0 and for ids without text.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class tUIStringTable {
public:
    static constexpr int32_t kMaxChars = 2047;

    // Reads the file found through the search paths (a 4000-byte buffered file).
    void mLoad(const tString& path, bool namesOnly);
    // 0 when the tag is absent.
    uint32_t mGetStringId(const tString& tag) const;
    const tString& mGetString(uint32_t id) const;

    // Makes this table the one the framework's UIString and error keys read
    // (null: none, every key reads "???").
    static void Install(const tUIStringTable* table);
    // The installed table, or null.
    static const tUIStringTable* InstalledTable();

private:
    std::map<std::string, uint32_t> fIds;
    std::vector<tString> fTexts;
};
