#include "Vellamorph-Core/Core/System/ContainedPaths.h"

#include <gtest/gtest.h>

using namespace Vellamorph::Core;

namespace {

struct PathCase {
    const char* label;
    const char* path;
    bool contained;
};

class ContainedPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ContainedPaths, NarrowAndWideAgree)
{
    const std::string narrow = GetParam().path;
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(IsContainedRelativePath(narrow), GetParam().contained);
    EXPECT_EQ(IsContainedRelativePathW(wide), GetParam().contained);
}

INSTANTIATE_TEST_SUITE_P(Table, ContainedPaths,
                         testing::Values(PathCase{"Plain", "a.txt", true}, PathCase{"Nested", "a\\b/c.txt", true},
                                         PathCase{"DotsInName", "a..b\\...\\c..", true},
                                         PathCase{"SingleDot", ".\\a.txt", true}, PathCase{"Empty", "", false},
                                         PathCase{"Parent", "..", false}, PathCase{"ParentFirst", "..\\a", false},
                                         PathCase{"ParentInside", "a/../../b", false},
                                         PathCase{"ParentLast", "a\\..", false},
                                         PathCase{"LeadingBackslash", "\\a", false},
                                         PathCase{"LeadingSlash", "/etc/passwd", false},
                                         PathCase{"Drive", "C:\\a", false}, PathCase{"DriveRelative", "C:a", false},
                                         PathCase{"Stream", "a.txt:hidden", false}),
                         [](const testing::TestParamInfo<PathCase>& info) { return info.param.label; });

} // namespace
