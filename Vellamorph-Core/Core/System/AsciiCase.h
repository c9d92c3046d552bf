#pragma once
// Case folding of single characters, ASCII letters only, so results never depend on the
// process locale. Wide forms fold one UTF-16 unit at a time the same way.
namespace Vellamorph::Core::Ascii {

template <class C>
constexpr C ToLower(C c)
{
    return (c >= C('A') && c <= C('Z')) ? C(c - C('A') + C('a')) : c;
}

template <class C>
constexpr C ToUpper(C c)
{
    return (c >= C('a') && c <= C('z')) ? C(c - C('a') + C('A')) : c;
}

template <class C>
constexpr bool IsSpace(C c)
{
    return c == C(' ') || (c >= C('\t') && c <= C('\r'));
}

template <class C>
constexpr bool IsDigit(C c)
{
    return c >= C('0') && c <= C('9');
}

} // namespace Vellamorph::Core::Ascii
