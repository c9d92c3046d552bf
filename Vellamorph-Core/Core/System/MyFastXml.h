#pragma once
// The streaming XML scanner. It accepts elements, double-quoted attributes and element text
// only: no comments, CDATA, DOCTYPE, references or namespaces, and end tags are not matched.
// Each scan stops at the text's NUL and never reads beyond it; it allocates nothing (the
// attribute list of a tag lives on the stack). One object runs one scan at a time.
//
// Scan() is the same scan feeding a sink whose calls are inlined: the pipelined scanner's
// recorder. A sink gives Attributes(), room for 2 * kMaxAttributes strings, before each tag,
// and takes Element(name, count, attributes, data, line) and Close(line) (false stops the
// scan as a callback's false does). ScanCopy() scans a copy of a read-only text that it makes
// as it goes, a piece ahead of the scan, so the first calls do not wait for the whole copy.
#include "Vellamorph-Core/Core/System/FastXml.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {

class MyFastXml : public FastXml {
public:
    static constexpr int32_t kMaxAttributes = 1024;
    // The error of a scan stopped by its callback.
    static constexpr const char* kErrorAborted = "User aborted the parsing process";
    // Zero bytes a copied text gets after its end.
    static constexpr size_t kPadding = 16;

    MyFastXml();
    ~MyFastXml() override;
    MyFastXml(const MyFastXml&) = delete;
    MyFastXml& operator=(const MyFastXml&) = delete;

    bool ProcessXml(char* text, size_t length, FastXmlInterface* callback) override;
    const char* GetError(int32_t& lineOut) override;
    template <class Sink>
    bool Scan(char* text, Sink& sink);
    // Scan() of a copy of source: text (room for length + kPadding bytes) is filled from
    // source ahead of the scan; bytes past where the scan stopped may be left unfilled.
    template <class Sink>
    bool ScanCopy(const char* source, size_t length, char* text, Sink& sink);
    // The line the scan has reached: what a callback's ProcessClose would be reported at.
    int32_t GetLine() const { return m_line; }

private:
    static constexpr size_t kPiece = 16 * 1024;
    static constexpr size_t kFillAhead = 256;

    enum CharClass : uint8_t { kOrdinary = 0, kEnd = 1, kBlank = 2, kTagEnd = 4, kNewline = 8 };

    uint8_t ClassOf(char c) const { return m_classes[static_cast<uint8_t>(c)]; }
    bool IsWhitespace(char c) const { return (ClassOf(c) & (kBlank | kNewline)) != 0; }
    char* SkipWhitespace(char* p);
    char* SkipWhitespaceRun(char* p);
    bool Fail(const char* message);
    // The first byte at or after p that is one of Cs, or the text's NUL.
    template <char... Cs>
    char* Find(char* p);
    template <char... Cs>
    char* FindPastLimit(char* p);
    void ExtendLimit(char* from);
    template <class Sink>
    bool ScanFrom(char* text, Sink& sink);
    void Fill(size_t through);

    uint8_t m_classes[256];
    char* m_text = nullptr;
    int32_t m_line = 0;
    const char* m_error = nullptr;
    // Bytes before m_limit are known to hold no NUL, so runs up to it are scanned in blocks;
    // the NUL is looked for a piece at a time ahead of the scan (m_limitIsEnd once found).
    char* m_limit = nullptr;
    bool m_limitIsEnd = false;
    // A copy being filled: source bytes still to come (m_source null once all are in).
    const char* m_source = nullptr;
    size_t m_filled = 0;
    size_t m_length = 0;
};

} // namespace Vellamorph::Core
