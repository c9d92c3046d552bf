#pragma once
// A strptime with English day and month names, independent of the process locale. Feeds
// (RSS dates such as "Tue, 10 Jun 2003 04:00:00 GMT") are parsed with it.
#include <ctime>

namespace Vellamorph::Core {

// Parses text against format into time, writing only the fields its conversions name.
// Returns the position after the parsed text, or null at the first mismatch (fields set
// before it stay set).
const char* ParseTime(const char* text, const char* format, std::tm* time);

// Reads a number of at least one digit and at most as many digits as high has, stopping
// before the value would pass high; null unless low <= value <= high.
const char* ParseTimeNumber(const char* text, int* value, int low, int high);

} // namespace Vellamorph::Core
