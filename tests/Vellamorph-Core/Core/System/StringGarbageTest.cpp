// Random and truncated inputs through the readers of outside text: each input sits in a
// heap block of its exact size, so a read past its end shows under the sanitizer build.
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/TimeParsing.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Vellamorph;

namespace {

std::string RandomBytes(std::mt19937& rng, size_t maxLength, const std::string& alphabet = {})
{
    std::uniform_int_distribution<size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string out(length(rng), '\0');
    for (char& c : out)
        c = alphabet.empty() ? char(byte(rng)) : alphabet[size_t(byte(rng)) % alphabet.size()];
    return out;
}

// A NUL-terminated copy in a block of exactly its size.
std::unique_ptr<char[]> Exact(const std::string& s)
{
    auto block = std::make_unique<char[]>(s.size() + 1);
    std::copy(s.begin(), s.end(), block.get());
    block[s.size()] = '\0';
    return block;
}

bool WellFormedUtf16(const std::u16string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

TEST(StringGarbage, Utf8DecodingGivesWellFormedTextThatRoundTrips)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        const std::string bytes = RandomBytes(rng, 24, i % 2 ? "" : "\x80\xBF\xC2\xE0\xED\xF0\xF4\xF5\xA0\x8F\x90" "a");
        const std::u16string wide = Core::Utf8ToWide(bytes);
        ASSERT_TRUE(WellFormedUtf16(wide));
        ASSERT_EQ(Core::Utf8ToWide(Core::WideToUtf8(wide)), wide);
    }
}

TEST(StringGarbage, EscapedReadingOfAnyBytes)
{
    std::mt19937 rng(12);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = RandomBytes(rng, 23, i % 2 ? "" : "0123456789abcdefABCDEF\xFEg");
        if (i % 3 == 0)
            bytes.insert(bytes.begin(), char(0xFE));
        const std::u16string wide = Core::EscapedStringToWide(bytes);
        if (!bytes.empty() && uint8_t(bytes[0]) == 0xFE) {
            ASSERT_EQ(wide.size(), (bytes.size() - 1) / 4);
        }
        // A text of units up to 0x7F is stored plain, so it ends at a NUL unit.
        const std::u16string toNul = wide.substr(0, wide.find(u'\0'));
        ASSERT_EQ(Core::EscapedStringToWide(Core::WideToEscapedString(toNul)), toNul);
    }
}

TEST(StringGarbage, ParseTimeOnRandomTextAndFormats)
{
    std::mt19937 rng(13);
    const char* formats[] = {"%a, %d %b %Y %H:%M:%S %z", "%c", "%r %Z", "%F%T", "%C%y %j %U %u", "%G-%g %e %k %l %p"};
    const std::string textAlphabet = "0123456789 :,-+/ADFGJMNOPSTUWZadeghimnorstuy";
    const std::string formatAlphabet = "%%%%aAbBCdDeEFGghHIjklmMnOprRStTuUVwWxXyYZz :-";
    for (int i = 0; i < 5000; ++i) {
        const auto text = Exact(RandomBytes(rng, 30, textAlphabet));
        const auto format = Exact(i % 2 ? std::string(formats[i % 6]) : RandomBytes(rng, 12, formatAlphabet));
        std::tm t{};
        const char* end = Core::ParseTime(text.get(), format.get(), &t);
        if (end) {
            ASSERT_GE(end, text.get());
            ASSERT_LE(end, text.get() + std::char_traits<char>::length(text.get()));
        }
    }
}

TEST(StringGarbage, PathSplitsOfAnyText)
{
    std::mt19937 rng(14);
    for (int i = 0; i < 3000; ++i) {
        const std::string path = RandomBytes(rng, 20, "ab.:\\/C");
        std::string drive, directory, name, extension;
        Core::SplitPath(path, drive, directory, name, extension);
        ASSERT_EQ(drive + directory + name + extension, path);
        const auto exact = Exact(path);
        char d[3], dir[32], n[32], e[32];
        Core::SplitPathToBuffers(exact.get(), d, dir, sizeof dir, n, sizeof n, e, sizeof e);
        ASSERT_EQ(std::string(d) + dir + n + e, path);
    }
}

} // namespace
