#include "Vellamorph-FX/FXBase/Application/KeyAttributes.h"

#include "Vellamorph-Core/Core/System/DecimalParsing.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"

namespace Vellamorph::FXBase {

namespace {

// Comma-separated numbers into out (at most max); answers how many were read.
size_t Floats(const char* text, float* out, size_t max)
{
    size_t n = 0;
    const char* p = text;
    while (*p && n < max) {
        double value;
        const char* stop;
        if (Core::TryParsePlainDecimal(p, false, value, stop)) {
            out[n++] = static_cast<float>(value);
            p = stop;
        } else {
            out[n++] = ReadFloat(p);
        }
        while (*p && *p != ',')
            ++p;
        if (*p == ',')
            ++p;
    }
    return n;
}

} // namespace

void ReadKeyAttributes(int32_t count, const char** a, KeyAttributes& out)
{
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        // The first letter, and for 't' and 's' the second, pick the one name worth comparing.
        switch (*k | 0x20) {
        case 't':
            switch (k[1] | 0x20) {
            case 'i':
                if (NameIsLiteral(k, "time")) {
                    out.time = ReadInt(v);
                    out.fields |= KeyAttributes::kTime;
                }
                break;
            case 'c':
                if (NameIsLiteral(k, "tcb")) {
                    // Lists are read into locals and copied: floats written through a
                    // pointer into the record would make every later field be read again.
                    float f[3] = {0.0f, 0.0f, 0.0f};
                    Floats(v, f, 3);
                    for (int j = 0; j < 3; ++j)
                        out.tcb[j] = f[j];
                    out.fields |= KeyAttributes::kTcb;
                }
                break;
            case 'a':
                if (NameIsLiteral(k, "tangents")) {
                    float f[2];
                    if (Floats(v, f, 2) >= 2) {
                        out.tangents[0] = f[0];
                        out.tangents[1] = f[1];
                        out.fields |= KeyAttributes::kTangents;
                    }
                }
                break;
            default:
                break;
            }
            break;
        case 'v':
            if (NameIsLiteral(k, "value")) {
                // The values given overwrite the first ones; those after them stay.
                float values[Core::kMaxNumKeyframeChannels];
                const auto n = static_cast<uint32_t>(Floats(v, values, Core::kMaxNumKeyframeChannels));
                for (uint32_t c = 0; c < n; ++c)
                    out.value[c] = values[c];
                if (n > out.valueCount)
                    out.valueCount = static_cast<uint8_t>(n);
                out.fields |= KeyAttributes::kValue;
            }
            break;
        case 'i':
            if (NameIsLiteral(k, "interp")) {
                out.interp = ReadInt(v);
                out.fields |= KeyAttributes::kInterp;
            }
            break;
        case 'b':
            if (NameIsLiteral(k, "bez2d")) {
                float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                Floats(v, f, 4);
                for (int j = 0; j < 4; ++j)
                    out.bezier[j] = f[j];
                out.fields |= KeyAttributes::kBezier;
            }
            break;
        case 's':
            switch (k[1] | 0x20) {
            case 'm':
                if (NameIsLiteral(k, "smooth")) {
                    out.smooth = ReadFloat(v);
                    out.fields |= KeyAttributes::kSmooth;
                }
                break;
            case 't':
                if (NameIsLiteral(k, "stan")) {
                    out.stan = v[0] == 't' && v[1] == 'r' && v[2] == 'u' && v[3] == 'e' && v[4] == 0;
                    out.fields |= KeyAttributes::kStan;
                }
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace Vellamorph::FXBase
