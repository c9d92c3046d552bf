#pragma once
// A table of cells from a separator-delimited text file. The file's bytes are kept whole
// and cells point into them: a cell's text is exactly its bytes (quotes kept, nothing
// unescaped); empty cells are not stored. Row r holds the cells from its start up to the
// next row's start. The text accessors copy into one scratch string that the next access
// overwrites.
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class CsvFile {
public:
    struct Cell {
        const char* text = nullptr;
        uint32_t length = 0;
    };
    // Larger files are refused: cell indices are 32-bit.
    static constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;

    CsvFile() = default;
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // With ignoreFirstRow the whole first line is skipped. False only when the file cannot
    // be opened or read; any bytes load.
    bool Load(const std::u16string& path, char separator, bool ignoreFirstRow);

    uint32_t GetNumRows() const { return m_rowStarts.count; }
    uint32_t GetNumCells() const { return m_cells.count; }
    uint32_t GetRowCellCount(uint32_t row) const;
    const std::string& GetCellStringAt(uint32_t index);
    // A column beyond the row's own cells reads on into the following rows.
    const std::string& GetCellString(uint32_t column, uint32_t row);
    float GetCellFloatAt(uint32_t index);
    float GetCellFloat(uint32_t column, uint32_t row);

private:
    void Split(uint64_t start, bool ignoreFirstRow);
    bool CellIndex(uint32_t column, uint32_t row, uint32_t& index) const;

    char* m_bytes = nullptr;
    uint64_t m_size = 0;
    char m_separator = ',';
    Array<Cell> m_cells;
    Array<uint32_t> m_rowStarts;
    std::string m_scratch;
};

} // namespace Vellamorph::Core
