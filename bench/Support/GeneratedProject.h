#pragma once
// The generated project script the loader and pipeline benchmarks read: about 20 MB shaped
// like a saved project (scenes, layers, nodes of two registered test classes with property
// groups, keyed properties and their keys, tab-indented, CR LF line ends).
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace BenchSupport {

inline constexpr size_t kTargetBytes = 20u << 20;
inline const char* const kClassIds[] = {"5A1E0C3D-1B2F-4E6A-9C7D-0123456789AB", "6B2F1D4E-2C3A-4F7B-8D9E-123456789ABC"};

inline std::string Generate()
{
    std::string text;
    text.reserve(kTargetBytes + (1u << 20));
    char line[512];
    auto put = [&](int depth, const char* s) {
        text.append(static_cast<size_t>(depth), '\t');
        text += s;
        text += "\r\n";
    };
    put(0, "<Vellamorph guid=\"0A000000-0000-0000-0000-000000000001\" version=\"1\" isCompiledProject=\"1\" "
           "build=\"1.0.0.0\" timeBase=\"6000\" >");
    put(1, "<Settings>");
    put(2, "<Title value=\"Generated\"/>");
    put(1, "</Settings>");
    int node = 0;
    for (int scene = 0; text.size() < kTargetBytes; ++scene) {
        std::snprintf(line, sizeof line, "<Scene name=\"Scene %d\" progress=\"0\" id=\"%d\">", scene, scene + 1);
        put(1, line);
        for (int layer = 0; layer < 8 && text.size() < kTargetBytes; ++layer) {
            std::snprintf(line, sizeof line,
                          "<Layer name=\"Layer %d\" expanded=\"1\" visible=\"1\" solo=\"0\" "
                          "guid=\"0B000000-0000-0000-%04X-%012X\" colour=\"5\">", layer,
                          static_cast<unsigned>(scene & 0xFFFF), static_cast<unsigned>(layer));
            put(2, line);
            put(3, "<Time>");
            put(4, "<Segment start=\"0\" end=\"60000\" uid=\"1\" name=\"\"/>");
            put(3, "</Time>");
            for (int n = 0; n < 50; ++n, ++node) {
                std::snprintf(line, sizeof line,
                              "<Effect classId=\"%s\" expanded=\"0\" thumbExpanded=\"0\" visible=\"1\" "
                              "nodegraphVisible=\"1\" name=\"Node %d\" guid=\"0C000000-0000-0000-0000-%012X\" "
                              "internalId=\"\" displayGroupKey=\"0\" rect=\"10 20 110 60\" keyframeColour=\"0\" "
                              "showTimeBar=\"1\" pinned=\"0\" >",
                              kClassIds[node & 1], node, node);
                put(3, line);
                put(4, "<Time>");
                put(5, "<Segment start=\"0\" end=\"60000\" startOffset=\"0\" anchors=\"0\" uid=\"1\" name=\"\"/>");
                put(4, "</Time>");
                put(4, "<PropertyManager>");
                const char* groups[3][4] = {{"Transform", "Position X", "Position Y", "Rotation"},
                                            {"Colour", "Red", "Green", nullptr},
                                            {"Options", "Mode", "Label", nullptr}};
                for (auto& g : groups) {
                    std::snprintf(line, sizeof line, "<GRP name=\"%s\" expand=\"1\">", g[0]);
                    put(5, line);
                    for (int p = 1; p < 4 && g[p]; ++p) {
                        const bool keyed = &g == &groups[0];
                        std::snprintf(line, sizeof line,
                                      "<PRP name=\"%s\" propertyType=\"%d\" numChannels=\"1\" locked=\"0\" "
                                      "groupVisible=\"1\" instance=\"0\" value=\"%s\"%s",
                                      g[p], std::strcmp(g[p], "Label") == 0 ? 0 : 1,
                                      std::strcmp(g[p], "Label") == 0 ? "text" : "0.500000", keyed ? ">" : "/>");
                        put(6, line);
                        if (!keyed)
                            continue;
                        put(7, "<Keyframe pre=\"0\" post=\"0\">");
                        for (int k = 0; k < 4; ++k) {
                            std::snprintf(line, sizeof line,
                                          "<Key time=\"%d\" value=\"%d.250000\" interp=\"10\" tangents=\"0.000000,0.000000\" "
                                          "tcb=\"0.000000,0.000000,0.000000\" bez2d=\"-100.000000,0.000000,100.000000,0.000000\" "
                                          "stan=\"true\"/>",
                                          k * 1500, k);
                            put(8, line);
                        }
                        put(7, "</Keyframe>");
                        put(6, "</PRP>");
                    }
                    put(5, "</GRP>");
                }
                put(4, "</PropertyManager>");
                put(3, "</Effect>");
            }
            put(2, "</Layer>");
        }
        put(1, "</Scene>");
    }
    put(0, "</Vellamorph>");
    return text;
}

inline const std::string& Script()
{
    static const std::string text = Generate();
    return text;
}

// The scanners work in place: every iteration scans a fresh copy, NUL-padded as the loader's.
inline void CopyForInPlaceScan(std::vector<char>& buffer, const std::string& text)
{
    buffer.resize(text.size() + 16);
    std::memcpy(buffer.data(), text.data(), text.size());
    std::memset(buffer.data() + text.size(), 0, 16);
}

} // namespace BenchSupport
