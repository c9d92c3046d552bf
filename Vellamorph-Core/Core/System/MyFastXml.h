#pragma once
// The streaming XML scanner. It accepts elements, double-quoted attributes and element text
// only: no comments, CDATA, DOCTYPE, references or namespaces, and end tags are not matched.
// Each scan stops at the text's NUL and never reads beyond it; it allocates nothing (the
// attribute list of a tag lives on the stack). One object runs one scan at a time.
#include "Vellamorph-Core/Core/System/FastXml.h"

#include <cstdint>

namespace Vellamorph::Core {

class MyFastXml : public FastXml {
public:
    static constexpr int32_t kMaxAttributes = 1024;
    // The error of a scan stopped by its callback.
    static constexpr const char* kErrorAborted = "User aborted the parsing process";

    MyFastXml();
    ~MyFastXml() override;
    MyFastXml(const MyFastXml&) = delete;
    MyFastXml& operator=(const MyFastXml&) = delete;

    bool ProcessXml(char* text, size_t length, FastXmlInterface* callback) override;
    const char* GetError(int32_t& lineOut) override;
    // The line the scan has reached: what a callback's ProcessClose would be reported at.
    int32_t GetLine() const { return m_line; }

private:
    enum CharClass : uint8_t { kOrdinary = 0, kEnd = 1, kBlank = 2, kTagEnd = 3, kNewline = 4 };

    uint8_t ClassOf(char c) const { return m_classes[static_cast<uint8_t>(c)]; }
    bool IsWhitespace(char c) const { return ClassOf(c) == kBlank || ClassOf(c) == kNewline; }
    char* SkipWhitespace(char* p);
    char* SkipWhitespaceRun(char* p);
    bool Fail(const char* message);

    uint8_t m_classes[256];
    char* m_text = nullptr;
    int32_t m_line = 0;
    const char* m_error = nullptr;
    char* m_end = nullptr;  // the text's NUL, found at the start of a scan
};

} // namespace Vellamorph::Core
