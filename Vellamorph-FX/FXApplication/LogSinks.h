#pragma once
// The two log sinks the player's options add: a text file ("+logfile") and the console of a
// headless run ("+headless"). Both only copy a record and answer false, so every record
// still reaches the later sinks and the debugger output. Neither reports its own failures.
#include <string>

namespace Vellamorph::FXApplication {

// The name the file sink writes to; the sink does nothing while it is empty.
void SetLogFileName(const std::string& name);
const std::string& GetLogFileName();

// "HH:MM:SS:mm : text\r\n" — the milliseconds field is at least two digits wide.
std::string FormatLogFileLine(int hour, int minute, int second, int millisecond, const std::string& message);

// Appends the record, prefixed with the local time of day, to the log file. The file is
// opened and closed for every record, so it can be moved or deleted while the player runs.
bool FileLogSink(int level, const std::string& file, int line, const std::string& condition,
                 const std::string& message);
// Writes the record to standard output, coloured by level when that is a terminal.
bool ConsoleLogSink(int level, const std::string& file, int line, const std::string& condition,
                    const std::string& message);
// The first console record of the process is preceded by a line break; this sets that
// state back (for a second run in one process).
void ResetConsoleFirstLine();

} // namespace Vellamorph::FXApplication
