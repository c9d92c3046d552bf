#include "Vellamorph-Core/Core/System/CsvFile.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

struct CsvCase {
    const char* name;
    std::string bytes;
    bool ignoreFirstRow;
    std::vector<std::vector<std::string>> rows;
};

class CsvSplit : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvSplit, GivesRowsOfCells)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("t.csv", GetParam().bytes);
    Core::CsvFile csv;
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(path), ',', GetParam().ignoreFirstRow));
    std::vector<std::vector<std::string>> rows;
    for (uint32_t r = 0; r < csv.GetNumRows(); ++r) {
        rows.emplace_back();
        for (uint32_t c = 0; c < csv.GetRowCellCount(r); ++c)
            rows.back().push_back(csv.GetCellString(c, r));
    }
    EXPECT_EQ(rows, GetParam().rows);
    size_t cells = 0;
    for (const auto& row : rows)
        cells += row.size();
    EXPECT_EQ(csv.GetNumCells(), cells);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvSplit,
    testing::Values(CsvCase{"CrLf", "a,b\r\n1,2\r\n", false, {{"a", "b"}, {"1", "2"}}},
                    CsvCase{"IgnoreFirstRow", "a,b\r\n1,2\r\n", true, {{"1", "2"}}},
                    CsvCase{"EmptyCellsNotStored", "a,,c", false, {{"a", "c"}}},
                    CsvCase{"QuotesKept", "\"x,y\",z", false, {{"\"x,y\"", "z"}}},
                    CsvCase{"QuotedLineEnd", "\"a\nb\",c\nd", false, {{"\"a\nb\"", "c"}, {"d"}}},
                    CsvCase{"Empty", "", false, {}},
                    CsvCase{"BlankLines", "\n\r\n\r\n", false, {}},
                    CsvCase{"BlankLinesAddNoRows", "a\n\n\nb", false, {{"a"}, {"b"}}},
                    CsvCase{"BomSkipped", "\xEF\xBB\xBF" "5", false, {{"5"}}},
                    CsvCase{"BomAloneIsACell", "\xEF\xBB\xBF", false, {{"\xEF\xBB\xBF"}}},
                    CsvCase{"LastLineWithoutEnd", "a\nb,c", false, {{"a"}, {"b", "c"}}},
                    CsvCase{"LoneCr", "a\rb", false, {{"a"}, {"b"}}},
                    CsvCase{"IgnoreFirstRowOnly", "h1,h2", true, {}}),
    [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(CsvFile, AccessorsByIndexAndOutOfRange)
{
    TestSupport::TempFolder dir;
    const std::string path = dir.Write("n.csv", " 1.5;\"2\";x\n-3e1;4abc\n");
    Core::CsvFile csv;
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(path), ';', false));
    EXPECT_EQ(csv.GetNumRows(), 2u);
    EXPECT_FLOAT_EQ(csv.GetCellFloat(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(csv.GetCellFloat(1, 0), 0.0f);  // a quoted number is not a number
    EXPECT_FLOAT_EQ(csv.GetCellFloatAt(3), -30.0f);
    EXPECT_FLOAT_EQ(csv.GetCellFloat(1, 1), 4.0f);
    EXPECT_EQ(csv.GetCellString(3, 0), "-3e1");  // reads on into the next row
    EXPECT_EQ(csv.GetCellString(0, 2), "");
    EXPECT_EQ(csv.GetCellString(9, 1), "");
    EXPECT_EQ(csv.GetCellStringAt(csv.GetNumCells()), "");
    EXPECT_EQ(csv.GetRowCellCount(csv.GetNumRows()), 0u);
    EXPECT_FLOAT_EQ(csv.GetCellFloatAt(99), 0.0f);
    EXPECT_FLOAT_EQ(csv.GetCellFloat(0, 99), 0.0f);
}

TEST(CsvFile, NumberStopsAtItsCell)
{
    TestSupport::TempFolder dir;
    // With 'e' as separator the bytes after a cell must not join its number.
    const std::string path = dir.Write("e.csv", "1e5");
    Core::CsvFile csv;
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(path), 'e', false));
    EXPECT_EQ(csv.GetNumCells(), 2u);
    EXPECT_FLOAT_EQ(csv.GetCellFloatAt(0), 1.0f);
}

TEST(CsvFile, MissingFileFailsAndReloadReplaces)
{
    TestSupport::TempFolder dir;
    Core::CsvFile csv;
    EXPECT_FALSE(csv.Load(Core::Utf8ToWide(dir / "none.csv"), ',', false));
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(dir.Write("a.csv", "a,b\nc")), ',', false));
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(dir.Write("b.csv", "z")), ',', false));
    EXPECT_EQ(csv.GetNumRows(), 1u);
    EXPECT_EQ(csv.GetCellStringAt(0), "z");
}

// Hostile bytes load with cells that stay inside the file.
struct CsvCorpusCase {
    const char* file;
    uint32_t rows;
    uint32_t cells;
    uint32_t firstCellLength;
};

class CsvCorpus : public testing::TestWithParam<CsvCorpusCase> {};

TEST_P(CsvCorpus, LoadsWithinTheFile)
{
    const std::string path = std::string(VM_TEST_DATA_DIR) + "/corpus/csv/" + GetParam().file + ".csv";
    Core::CsvFile csv;
    ASSERT_TRUE(csv.Load(Core::Utf8ToWide(path), ',', false));
    EXPECT_EQ(csv.GetNumRows(), GetParam().rows);
    EXPECT_EQ(csv.GetNumCells(), GetParam().cells);
    EXPECT_EQ(csv.GetCellStringAt(0).size(), GetParam().firstCellLength);
    uint32_t sum = 0;
    for (uint32_t r = 0; r < csv.GetNumRows(); ++r)
        sum += csv.GetRowCellCount(r);
    EXPECT_EQ(sum, csv.GetNumCells());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CsvCorpus,
                         testing::Values(CsvCorpusCase{"unterminated_quote", 1, 2, 1},
                                         CsvCorpusCase{"only_quotes", 1, 1, 4},
                                         CsvCorpusCase{"nul_bytes", 1, 2, 3},
                                         CsvCorpusCase{"blank_lines", 0, 0, 0},
                                         CsvCorpusCase{"bom_only", 1, 1, 3},
                                         CsvCorpusCase{"separators_only", 0, 0, 0},
                                         CsvCorpusCase{"long_cell", 1, 2, 100000},
                                         CsvCorpusCase{"mixed_line_ends", 4, 4, 1},
                                         CsvCorpusCase{"high_bytes", 1, 2, 128}),
                         [](const testing::TestParamInfo<CsvCorpusCase>& info) { return std::string(info.param.file); });

} // namespace
