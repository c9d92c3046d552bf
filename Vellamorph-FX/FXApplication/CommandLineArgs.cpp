#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"

#include <cstring>
#include <strings.h>

namespace Vellamorph::FXApplication {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A store the optimiser may not drop although the memory is about to be freed.
void ZeroMemory(char* data, size_t size)
{
    if (data && size)
        explicit_bzero(data, size);
}

} // namespace

CommandLineArgs::CommandLineArgs(const std::string& commandLine) : m_text(commandLine)
{
    Split();
}

CommandLineArgs::CommandLineArgs(int argc, const char* const* argv)
{
    if (argc <= 0 || !argv)
        return;
    size_t total = 0;
    for (int i = 0; i < argc; ++i)
        total += (argv[i] ? std::strlen(argv[i]) : 0) + 1;
    m_buffer.assign(total + 1, '\0');
    size_t at = 0;
    for (int i = 0; i < argc; ++i) {
        const size_t length = argv[i] ? std::strlen(argv[i]) : 0;
        if (length)
            std::memcpy(&m_buffer[at], argv[i], length);
        m_args.push_back(&m_buffer[at]);
        at += length + 1;
    }
}

CommandLineArgs::~CommandLineArgs() { Wipe(); }

void CommandLineArgs::Wipe()
{
    ZeroMemory(m_buffer.data(), m_buffer.size());
    ZeroMemory(m_text.data(), m_text.size());
}

void CommandLineArgs::Split()
{
    ZeroMemory(m_buffer.data(), m_buffer.size());
    m_args.clear();
    // The copy keeps a zero past the text, so every look one character ahead stays inside.
    m_buffer.assign(m_text.begin(), m_text.end());
    m_buffer.push_back('\0');
    m_buffer.push_back('\0');
    char* p = m_buffer.data();
    char* const end = p + m_text.size();

    while (p < end && *p) {
        if (IsBlank(*p)) {
            while (p < end && IsBlank(*p))
                ++p;
        }
        if (p < end && *p == '"') {
            ++p;
            m_args.push_back(p);
            // Runs to the first quote followed by a blank or the end of the text.
            char* close = p;
            while (close < end && !(*close == '"' && (close + 1 == end || IsBlank(close[1]))))
                ++close;
            if (close >= end)
                return;
            *close = '\0';
            p = close + 2;
            continue;
        }
        m_args.push_back(p);
        while (p < end && !IsBlank(*p))
            ++p;
        if (p >= end)
            return;
        *p = '\0';
        ++p;
    }
}

void CommandLineArgs::Scrub(size_t index)
{
    if (index >= m_args.size())
        return;
    const size_t length = std::strlen(m_args[index]);
    // The unsplit text holds the same characters at the same offset; starred there so that a
    // re-split keeps the other arguments where they were.
    const size_t offset = static_cast<size_t>(m_args[index] - m_buffer.data());
    for (size_t i = offset; i < offset + length && i < m_text.size(); ++i)
        m_text[i] = '*';
    ZeroMemory(m_args[index], length);
}

void CommandLineArgs::ScrubPasswordArguments(int argc, char** argv)
{
    if (!argv)
        return;
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] && strcasecmp(argv[i], "+password") == 0 && argv[i + 1]) {
            ZeroMemory(argv[i + 1], std::strlen(argv[i + 1]));
            ++i;
        }
    }
}

} // namespace Vellamorph::FXApplication
