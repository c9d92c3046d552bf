#include "Vellamorph-Core/Core/System/CsvFile.h"

#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstdlib>

namespace Vellamorph::Core {

CsvFile::~CsvFile() { std::free(m_bytes); }

bool CsvFile::Load(const std::u16string& path, char separator, bool ignoreFirstRow)
{
    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;
    const uint64_t size = file.GetSize();
    if (size > kMaxFileSize) {
        VM_WARNING << "CsvFile: " << WideToNarrow(path) << " is too large (" << size << " bytes)";
        return false;
    }
    // One spare byte keeps a NUL behind the last cell.
    char* bytes = static_cast<char*>(std::calloc(size + 1, 1));
    if (!bytes) {
        VM_WARNING << "CsvFile: out of memory for " << WideToNarrow(path);
        return false;
    }
    if (file.Read(bytes, size) != size) {
        VM_WARNING << "CsvFile: short read of " << WideToNarrow(path);
        std::free(bytes);
        return false;
    }
    file.Close();

    std::free(m_bytes);
    m_bytes = bytes;
    m_size = size;
    m_cells.Clear();
    m_rowStarts.Clear();
    const bool bom = size >= 4 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB && uint8_t(bytes[2]) == 0xBF;
    m_separator = separator;
    Split(bom ? 3 : 0, ignoreFirstRow);
    return true;
}

void CsvFile::Split(uint64_t start, bool ignoreFirstRow)
{
    m_rowStarts.PushBack(0);
    uint64_t cellStart = start;
    uint32_t length = 0;
    bool quoted = false;
    bool lineEndSeen = false;
    auto endCell = [&] {
        if (length != 0 && (!ignoreFirstRow || lineEndSeen))
            m_cells.PushBack({m_bytes + cellStart, length});
    };
    for (uint64_t i = start; i < m_size; ++i) {
        const char c = m_bytes[i];
        if (c == '"') {
            ++length;
            quoted = !quoted;
            continue;
        }
        if (quoted || (c != m_separator && c != '\n' && c != '\r')) {
            ++length;
            continue;
        }
        endCell();
        cellStart = i + 1;
        length = 0;
        if (c == '\n' || c == '\r') {
            if (m_cells.count != m_rowStarts[m_rowStarts.count - 1])
                m_rowStarts.PushBack(m_cells.count);
            lineEndSeen = true;
        }
    }
    endCell();
    if (m_rowStarts[m_rowStarts.count - 1] == m_cells.count)
        --m_rowStarts.count;
}

uint32_t CsvFile::GetRowCellCount(uint32_t row) const
{
    if (row >= m_rowStarts.count)
        return 0;
    const uint32_t end = row + 1 < m_rowStarts.count ? m_rowStarts[row + 1] : m_cells.count;
    return end - m_rowStarts[row];
}

bool CsvFile::CellIndex(uint32_t column, uint32_t row, uint32_t& index) const
{
    if (row >= m_rowStarts.count)
        return false;
    const uint64_t i = uint64_t(m_rowStarts[row]) + column;
    if (i >= m_cells.count)
        return false;
    index = uint32_t(i);
    return true;
}

const std::string& CsvFile::GetCellStringAt(uint32_t index)
{
    if (index < m_cells.count)
        m_scratch.assign(m_cells[index].text, m_cells[index].length);
    else
        m_scratch.clear();
    return m_scratch;
}

const std::string& CsvFile::GetCellString(uint32_t column, uint32_t row)
{
    uint32_t index = 0;
    if (!CellIndex(column, row, index)) {
        m_scratch.clear();
        return m_scratch;
    }
    return GetCellStringAt(index);
}

float CsvFile::GetCellFloatAt(uint32_t index)
{
    if (index >= m_cells.count)
        return 0.0f;
    // Converted from the cell's own copy so the number never runs into the next cell.
    return static_cast<float>(std::atof(GetCellStringAt(index).c_str()));
}

float CsvFile::GetCellFloat(uint32_t column, uint32_t row)
{
    uint32_t index = 0;
    return CellIndex(column, row, index) ? GetCellFloatAt(index) : 0.0f;
}

} // namespace Vellamorph::Core
