#pragma once
// The player's argument vector: a private copy of the command-line text, cut in place into
// zero-terminated pieces, and pointers to those pieces. Element 0 is the executable's path
// as it stood on the command line. Splitting never reads past the end of the copy.
#include <cstddef>
#include <string>
#include <vector>

namespace Vellamorph::FXApplication {

class CommandLineArgs {
public:
    CommandLineArgs() = default;
    // Splits a whole command line as one text.
    explicit CommandLineArgs(const std::string& commandLine);
    // The process's own arguments, already split by whoever started it (Linux passes a
    // vector, not a text): each is copied as one piece, blanks and quotes kept.
    CommandLineArgs(int argc, const char* const* argv);
    ~CommandLineArgs();
    CommandLineArgs(const CommandLineArgs&) = delete;
    CommandLineArgs& operator=(const CommandLineArgs&) = delete;

    // Re-splits the text the vector was built from.
    void Split();

    size_t Count() const { return m_args.size(); }
    const char* Get(size_t index) const { return index < m_args.size() ? m_args[index] : nullptr; }
    const char* operator[](size_t index) const { return Get(index); }

    // Overwrites one piece with zeros (a secret must not linger in the copy).
    void Scrub(size_t index);

    // Zeroes, in the process's own vector, the value that follows each "+password", so
    // that it no longer shows in the process list.
    static void ScrubPasswordArguments(int argc, char** argv);

private:
    void Wipe();

    std::string m_text;    // the command line as given
    std::vector<char> m_buffer;  // the cut copy; always ends in a zero
    std::vector<char*> m_args;
};

} // namespace Vellamorph::FXApplication
