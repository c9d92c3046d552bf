#pragma once
// The writer context of one save: the script stream every element writer prints into
// (owned), the values the root element states, the changed-values-only switch and the
// class-identifier scrambler's counter. One context per save, used by one thread.
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class SaveContext {
public:
    explicit SaveContext(Core::Stream* stream);
    virtual ~SaveContext();
    SaveContext(const SaveContext&) = delete;
    SaveContext& operator=(const SaveContext&) = delete;

    // A text of the same length; applying it again with the same counter and seed restores
    // it. Advances the counter, also for an empty text.
    virtual std::string ScrambleText(const std::string& text);

    Core::Stream* scriptStream = nullptr;
    int32_t scrambleCounter = 0;
    int32_t scrambleSeed = 0;
    int32_t isCompiledProject = 0;
    std::string buildText;
    // Writers then leave out what the user cannot edit, and the "Time" group.
    bool changedValuesOnly = false;
};

// The scrambler with an explicit counter value and seed, as the loader restores texts;
// byteSum (when given) receives the sum of the input's bytes taken as signed.
std::string ScrambleTextAt(const std::string& text, int32_t counter, int32_t seed, int32_t* byteSum);

} // namespace Vellamorph::FXBase
