#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vellamorph::Core {

namespace {

const char* const kErrNoStart = "Expected the start of an element '<' at this location.";
const char* const kErrData = "Data portion of an element wasn't terminated properly";
const char* const kErrTooManyAttributes = "encountered too many attributes";
const char* const kErrOpeningQuote = "Expected quote to begin attribute";
const char* const kErrClosingQuote = "Failed to find closing quote for attribute";
const char* const kErrCloseChar =
    "Expected an element close character immediately after the '/' or '?' character.";
const char* const kErrAborted = MyFastXml::kErrorAborted;

// The first byte in [p, end) that is one of Cs, or end. The scan reads 16 bytes at a time
// while 16 remain before end and never touches a byte at or past end; a run shorter than 16
// bytes, the common case in project scripts, then costs one predictable branch.
template <char... Cs>
inline char* FindFirstOf(char* p, char* end)
{
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Cs)))), ...);
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    while (p < end && ((*p != Cs) && ...))
        ++p;
    return p;
}

} // namespace

MyFastXml::MyFastXml()
{
    std::memset(m_classes, kOrdinary, sizeof m_classes);
    m_classes[0] = kEnd;
    m_classes[static_cast<uint8_t>(' ')] = kBlank;
    m_classes[static_cast<uint8_t>('\t')] = kBlank;
    m_classes[static_cast<uint8_t>('/')] = kTagEnd;
    m_classes[static_cast<uint8_t>('>')] = kTagEnd;
    m_classes[static_cast<uint8_t>('?')] = kTagEnd;
    m_classes[static_cast<uint8_t>('\n')] = kNewline;
    m_classes[static_cast<uint8_t>('\r')] = kNewline;
}

MyFastXml::~MyFastXml()
{
    m_text = nullptr;
    m_limit = nullptr;
    m_error = nullptr;
}

const char* MyFastXml::GetError(int32_t& lineOut)
{
    const char* message = m_error;
    m_error = nullptr;
    lineOut = m_line;
    return message;
}

bool MyFastXml::Fail(const char* message)
{
    m_error = message;
    return false;
}

// The NUL is looked for in pieces just ahead of the scan rather than over the whole text
// first: the scan can start at once, and each piece is still in the cache when scanned. The
// search starts at the scan position (at or past the limit): behind it
// the scan may have written NULs of its own.
void MyFastXml::ExtendLimit(char* from)
{
    Fill(static_cast<size_t>(from - m_text) + kPiece + kFillAhead);
    const size_t n = strnlen(from, kPiece);
    m_limit = from + n;
    m_limitIsEnd = n < kPiece;
}

// A copied text is filled through kFillAhead bytes past the next limit before the NUL is
// looked for there. Past its limit the scan reads a byte at a time, at most 6 bytes (a
// blank, a tag's end, blanks and the '<' after it) before its next search moves the limit on,
// so it only ever reads filled bytes, and it writes only where it has read.
void MyFastXml::Fill(size_t through)
{
    if (!m_source || through <= m_filled)
        return;
    const size_t end = through < m_length ? through : m_length;
    std::memcpy(m_text + m_filled, m_source + m_filled, end - m_filled);
    m_filled = end;
    if (end == m_length) {
        std::memset(m_text + m_length, 0, kPadding);
        m_source = nullptr;
    }
}

template <char... Cs>
inline char* MyFastXml::Find(char* p)
{
    // From at or past the limit the block search answers p itself.
    char* const hit = FindFirstOf<Cs...>(p, m_limit);
    if (hit >= m_limit && !m_limitIsEnd) [[unlikely]]
        return FindPastLimit<Cs...>(hit);
    return hit;
}

template <char... Cs>
char* MyFastXml::FindPastLimit(char* p)
{
    for (;;) {
        ExtendLimit(p);
        p = FindFirstOf<Cs...>(p, m_limit);
        if (p != m_limit || m_limitIsEnd)
            return p;
    }
}

// Only CR counts a line, so LF-only texts stay on line 1 and CR LF texts count true lines.
// Most calls pass nothing or one blank; line ends with their indentation take the block path.
inline char* MyFastXml::SkipWhitespace(char* p)
{
    if (!IsWhitespace(*p))
        return p;
    if (*p == ' ' && !IsWhitespace(p[1]))
        return p + 1;
    return SkipWhitespaceRun(p);
}

char* MyFastXml::SkipWhitespaceRun(char* p)
{
    for (;;) {
#if defined(__SSE2__)
        while (m_limit - p >= 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i cr = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r'));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                               _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')));
            const __m128i white = _mm_or_si128(_mm_or_si128(blank, cr), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
            // Bits 16 and up are set, so a chunk of whitespace only skips 16.
            const unsigned skipped =
                static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(white))));
            for (unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(cr)) & ((1u << skipped) - 1); crs;
                 crs &= crs - 1)
                ++m_line;
            if (skipped < 16)
                return p + skipped;
            p += 16;
        }
#endif
        // Near the limit byte by byte. A run does not go on past the limit unseen: the limit is
        // moved first, so a copied text is filled ahead of it.
        while (p < m_limit && IsWhitespace(*p)) {
            if (*p == '\r')
                ++m_line;
            ++p;
        }
        if (p < m_limit || m_limitIsEnd)
            return p;
        ExtendLimit(p);
    }
}

namespace {

// The scan's calls made to a client through its interface.
class InterfaceSink {
public:
    explicit InterfaceSink(FastXmlInterface* callback) : m_callback(callback) {}
    const char** Attributes() { return m_attributes; }
    bool Element(const char* name, int32_t count, const char** attributes, const char* data, int32_t line)
    {
        return m_callback->ProcessElement(name, count, attributes, data, line);
    }
    bool Close(int32_t /*line*/) { return m_callback->ProcessClose(); }

private:
    FastXmlInterface* m_callback;
    const char* m_attributes[2 * MyFastXml::kMaxAttributes];
};

} // namespace

bool MyFastXml::ProcessXml(char* text, size_t /*length*/, FastXmlInterface* callback)
{
    if (!callback) {
        m_text = text;
        m_line = 1;
        m_error = nullptr;
        VM_ASSERT_FAILED("callback") << "MyFastXml.ProcessXml: no callback";
        return false;
    }
    InterfaceSink sink(callback);
    return Scan(text, sink);
}

template <class Sink>
bool MyFastXml::Scan(char* text, Sink& sink)
{
    m_text = text;
    m_source = nullptr;
    return ScanFrom(text, sink);
}

template <class Sink>
bool MyFastXml::ScanCopy(const char* source, size_t length, char* text, Sink& sink)
{
    m_text = text;
    m_source = source;
    m_filled = 0;
    m_length = length;
    if (text && source)
        Fill(1 + kFillAhead);  // the first limit is text + 1
    else
        m_source = nullptr;
    return ScanFrom(source ? text : nullptr, sink);
}

template <class Sink>
bool MyFastXml::ScanFrom(char* text, Sink& sink)
{
    m_line = 1;
    m_error = nullptr;
    if (!text || *text != '<')
        return Fail(kErrNoStart);

    // Bytes are only ever written behind the scan position, so no NUL appears before the
    // limit. Every search below stops at the limit or the NUL (one of them, *p == 0).
    m_limit = text + 1;
    m_limitIsEnd = false;
    char* p = text + 1;
    if (*p == 0)
        return true;

    for (;;) {
        p = SkipWhitespace(p);
        if (*p == 0)
            return true;
        if (*p == '<')
            ++p;

        // End tags and declarations: nothing in them is read.
        if (*p == '/' || *p == '?') {
            p = Find<'>'>(p);
            if (!sink.Close(m_line))
                return Fail(kErrAborted);
            if (*p == 0)
                return true;
            ++p;
            continue;
        }

        char* name = p;
        p = Find<' ', '\t', '>'>(p);
        if (*p == 0)
            return true;

        const char** const attributes = sink.Attributes();
        int32_t count = 0;
        char close;      // the character that closed the tag
        char* afterTag;  // the position after it
        if (*p == '>') {
            *p = 0;
            if (p > name && (p[-1] == '/' || p[-1] == '?')) {
                p[-1] = 0;
                if (!sink.Element(name, 0, attributes, nullptr, m_line) || !sink.Close(m_line))
                    return Fail(kErrAborted);
                ++p;
                continue;
            }
            close = '>';
            afterTag = p + 1;
        } else {
            *p++ = 0;
            if (*p == 0)
                return true;
            for (;;) {
                p = SkipWhitespace(p);
                if (ClassOf(*p) == kTagEnd) {
                    close = *p;
                    afterTag = p + 1;
                    break;
                }
                if (count == 2 * kMaxAttributes)
                    return Fail(kErrTooManyAttributes);
#if defined(__SSE2__)
                // Most attributes have name=" within 16 bytes: one load finds the '=', the
                // quote right after it and, for short values, the closing quote. The next
                // position is worked out from the quotes alone, so the scan of the next
                // attribute can start before the checks of this one are done.
                if (m_limit - p >= 16) {
                    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    const __m128i eq = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('='));
                    const __m128i stop = _mm_or_si128(
                        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'))), eq);
                    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stop)) | 0x10000u;
                    const unsigned equalSigns = static_cast<unsigned>(_mm_movemask_epi8(eq));
                    const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'))));
                    const unsigned opening = quotes & (0u - quotes);
                    const unsigned equals = static_cast<unsigned>(__builtin_ctz(stops));
                    if (equals < 15 && ((equalSigns >> equals) & 1u) && opening == (2u << equals)) {
                        char* const value = p + equals + 2;
                        p[equals] = 0;
                        char* quote;
                        if (const unsigned closing = quotes ^ opening) {
                            quote = p + __builtin_ctz(closing);
                        } else {
                            // A longer value: the rest of the chunk holds no quote.
                            quote = Find<'"'>(p + 16);
                            if (*quote == 0)
                                return Fail(kErrClosingQuote);
                        }
                        *quote = 0;
                        attributes[count++] = p;
                        attributes[count++] = value;
                        p = quote + 1;
                        if (*p == 0)
                            return true;
                        continue;
                    }
                }
#endif
                char* attributeName = p;
                p = Find<' ', '\t', '='>(p);
                if (*p == 0)
                    return true;
                const char terminator = *p;
                *p++ = 0;
                if (terminator != '=') {
                    // A name followed by blanks takes the value after the next '=', wherever it is.
                    p = Find<'='>(p);
                    if (*p == 0)
                        return true;
                    ++p;
                }
                if (*p == 0)
                    return true;
                p = SkipWhitespace(p);
                if (*p != '"')
                    return Fail(kErrOpeningQuote);
                char* value = ++p;
                p = Find<'"'>(p);
                if (*p == 0)
                    return Fail(kErrClosingQuote);
                *p++ = 0;
                attributes[count++] = attributeName;
                attributes[count++] = value;
                if (*p == 0)
                    return true;
            }
        }

        if (close != '>') {
            if (*afterTag != '>')
                return Fail(kErrCloseChar);
            if (!sink.Element(name, count, attributes, nullptr, m_line) || !sink.Close(m_line))
                return Fail(kErrAborted);
            p = afterTag + 1;
            continue;
        }

        // Element text: runs to the next '<'; each newline with the whitespace after it
        // becomes one space, moved down in place.
        p = SkipWhitespace(afterTag);
        char* data = nullptr;
        if (*p != '<') {
            data = p;
            char* out = p;
            for (;;) {
                char* const stop = Find<'<', '\r', '\n'>(p);
                if (out != p)
                    std::memmove(out, p, static_cast<size_t>(stop - p));
                out += stop - p;
                p = stop;
                if (*p == 0)
                    return Fail(kErrData);
                if (*p == '<')
                    break;
                p = SkipWhitespace(p);
                *out++ = ' ';
            }
            *out = 0;
        }
        char* const lessThan = p;
        if (!sink.Element(name, count, attributes, data, m_line))
            return Fail(kErrAborted);
        p = lessThan + 1;
        if (*p == '/') {
            p = Find<'>'>(p);
            if (!sink.Close(m_line))
                return Fail(kErrAborted);
            if (*p == 0)
                return true;
            ++p;
        }
    }
}

// The pipelined scanner's recorder.
template bool MyFastXml::Scan<FastXmlEventRecorder>(char* text, FastXmlEventRecorder& sink);
template bool MyFastXml::ScanCopy<FastXmlEventRecorder>(const char* source, size_t length, char* text,
                                                        FastXmlEventRecorder& sink);

} // namespace Vellamorph::Core
