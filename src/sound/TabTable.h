#pragma once
// A whole text file of tab-separated cells read into a sparse grid of rows and columns,
// with typed look-ups. Rows and columns count from 0; every line is a row, also one that
// stores nothing; the row count is one more than the highest row that holds a cell.
//
// A cell ends at a tab, a line feed, a carriage return plus line feed, or the text's last
// character (which belongs to it); a lone carriage return is an ordinary character.
// Empty cells are never stored. Columns may be declared text (1) or integer (2); an
// integer cell holds the decimal number its text starts with (optional sign, digits up to
// the first other byte, 0 for none, clamped to 32 bits).
//
// Options: skip a line whose first cell is empty (the row number still advances); store
// only declared columns; trim bytes at most 32 as signed 8-bit (controls, the space and
// 128 to 255) from both ends of each cell.
//
// GetInt on a column that is not a declared integer one, and GetString on an integer
// column, throw GenericException. Texts handed out live as long as the table. A second
// Load adds cells to the grid. Derived tables decide in AddCell what is stored.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ParseTabData {
public:
    enum eColumnType : int32_t { kUndeclared = 0, kText = 1, kInteger = 2 };

    struct tCell {
        bool fIsInt = false;
        int32_t fValue = 0;
        std::string fText;
    };

    ParseTabData();
    ParseTabData(const ParseTabData&) = delete;
    ParseTabData& operator=(const ParseTabData&) = delete;
    virtual ~ParseTabData() = default;

    // Reads the file whole (through the C runtime file layer) and parses it; false when
    // it cannot be opened or read in full, and then nothing is stored.
    virtual bool Load(const char* path);
    // Splits the text (which it may change) and hands each non-empty cell to AddCell.
    virtual bool Parse(char* text, size_t size);
    bool Parse(std::string text) { return Parse(text.data(), text.size()); }
    virtual bool SetColumnType(uint16_t column, int32_t type);
    virtual void SetSkipEmptyFirstCell(bool on) { fSkipEmptyFirstCell = on; }
    virtual void SetDeclaredColumnsOnly(bool on) { fDeclaredColumnsOnly = on; }
    virtual void SetTrim(bool on) { fTrim = on; }
    // value is 0, then the cell's; true when the cell exists.
    virtual bool GetInt(int32_t row, int32_t column, int32_t& value);
    // text is null, then the cell's; true when the cell exists.
    virtual bool GetString(int32_t row, int32_t column, const char*& text);
    virtual int32_t GetRowCount() { return fRowCount; }

    // The integer a cell's text stands for.
    static int32_t ToInt(const char* begin, const char* end);
    static int32_t ToInt(const char* text);

protected:
    // Stores the cell [begin, end) at (row, column); the stored cell, or null.
    virtual const tCell* AddCell(char* begin, char* end, int32_t row, int32_t column);
    // The cell stored there, or null; no type check.
    const tCell* mFind(int32_t row, int32_t column);
    int32_t mColumnType(int32_t column) const;

private:
    using tRow = std::map<int32_t, tCell>;

    std::map<int32_t, tRow> fRows;
    std::vector<int32_t> fColumnTypes;
    bool fSkipEmptyFirstCell = false;
    bool fDeclaredColumnsOnly = false;
    bool fTrim = false;
    int32_t fRowCount = 0;
    // The row the last look-up found.
    int32_t fCachedRowNumber = -1;
    tRow* fCachedRow = nullptr;
};
