#pragma once
// Test names for table rows labelled in plain words: GoogleTest takes letters, digits and
// underscores only.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace Vellamorph::TestSupport {

// The label's letters and digits, in order.
inline std::string LettersAndDigits(std::string_view label)
{
    std::string name;
    for (const char c : label)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

// The name generator of a table whose rows carry their label in `name`.
struct NameFromLabel {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return LettersAndDigits(info.param.name);
    }
};

} // namespace Vellamorph::TestSupport
