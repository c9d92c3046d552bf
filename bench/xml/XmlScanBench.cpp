// Scanning speed of the project-script scanner beside pugixml's in-situ parse, both over the
// same generated script of about 20 MB shaped like a saved project: a Vellamorph root, scenes,
// layers, Effect elements with PropertyManager, GRP, PRP and Keyframe children, tab-indented,
// CR LF line ends. Both parse in place, so every iteration gets a fresh copy (not timed).
#include "Vellamorph-Core/Core/System/FastXml.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Vellamorph;

namespace {

constexpr size_t kTargetBytes = 20u << 20;

class ScriptWriter {
public:
    const std::string& Build()
    {
        Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        Line(0, "<Vellamorph version=\"2026.1\" build=\"4711\" framerate=\"60\" width=\"1920\" height=\"1080\">");
        Line(1, "<Settings>");
        Line(2, "<Title>Generated &amp; shaped like a project</Title>");
        Line(2, "<Output mode=\"fullscreen\" adapter=\"0\" vsync=\"1\"/>");
        Line(1, "</Settings>");
        for (int scene = 0; text.size() < kTargetBytes; ++scene)
            Scene(scene);
        Line(0, "</Vellamorph>");
        return text;
    }

private:
    void Line(int depth, const std::string& s)
    {
        text.append(static_cast<size_t>(depth), '\t');
        text += s;
        text += "\r\n";
    }
    std::string Number()
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", std::uniform_real_distribution<double>(-100.0, 100.0)(random));
        return buf;
    }
    std::string Guid()
    {
        char buf[48];
        std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random() & 0xFFFF), static_cast<unsigned>(random() & 0xFFFF),
                      static_cast<unsigned>(random() & 0xFFFF),
                      static_cast<unsigned long long>(random()) << 16 | (random() & 0xFFFF));
        return buf;
    }
    void Scene(int scene)
    {
        Line(1, "<Scene name=\"Scene " + std::to_string(scene) + "\" guid=\"" + Guid() +
                    "\" start=\"0\" duration=\"600.0\" loop=\"1\">");
        for (int layer = 0; layer < 8; ++layer) {
            Line(2, "<Layer name=\"Layer " + std::to_string(layer) + "\" guid=\"" + Guid() +
                        "\" visible=\"1\" blend=\"normal\" opacity=\"1.000000\">");
            for (int effect = 0; effect < 12; ++effect)
                Effect(effect);
            Line(2, "</Layer>");
        }
        Line(1, "</Scene>");
    }
    void Effect(int effect)
    {
        static const char* const kClasses[] = {"FwdCameraNode", "FwdObjectNode", "FwdLightNode", "FwdParticleRoot",
                                               "FwdTextNode", "FwdBlurPostProcess"};
        const std::string cls = kClasses[random() % 6];
        Line(3, "<Effect class=\"" + cls + "\" name=\"" + cls + " " + std::to_string(effect) + "\" guid=\"" + Guid() +
                    "\" start=\"0.000000\" end=\"600.000000\" flags=\"3\">");
        Line(4, "<Name>" + cls + " &lt;" + std::to_string(effect) + "&gt;</Name>");
        Line(4, "<PropertyManager version=\"3\">");
        static const char* const kGroups[] = {"Attributes", "Transform", "Material", "Render"};
        for (const char* group : kGroups) {
            Line(5, std::string("<GRP name=\"") + group + "\" expanded=\"0\">");
            for (int p = 0; p < 6; ++p) {
                const std::string name = "Property" + std::to_string(p);
                if (random() % 4 == 0) {
                    Line(6, "<PRP name=\"" + name + "\" type=\"float3\" animated=\"1\">");
                    const int keys = 2 + static_cast<int>(random() % 4);
                    for (int k = 0; k < keys; ++k)
                        Line(7, "<Keyframe time=\"" + std::to_string(k) + ".500000\" value=\"" + Number() + "," +
                                    Number() + "," + Number() + "\" interp=\"" + std::to_string(random() % 21) +
                                    "\" tin=\"" + Number() + "\" tout=\"" + Number() + "\"/>");
                    Line(6, "</PRP>");
                } else {
                    Line(6, "<PRP name=\"" + name + "\" type=\"float\" value=\"" + Number() + "\"/>");
                }
            }
            Line(5, "</GRP>");
        }
        Line(4, "</PropertyManager>");
        Line(3, "</Effect>");
    }

    std::mt19937 random{1234};
    std::string text;
};

const std::string& Script()
{
    static const std::string script = ScriptWriter().Build();
    return script;
}

// Keeps what a document reader would look at, so nothing is optimised away.
class Tally : public Core::FastXmlInterface {
public:
    bool ProcessElement(const char* name, int32_t count, const char**, const char* data, int32_t line) override
    {
        elements += 1 + static_cast<uint64_t>(count) + (data != nullptr) + static_cast<uint8_t>(name[0]);
        lastLine = line;
        return true;
    }
    bool ProcessClose() override
    {
        ++closes;
        return true;
    }
    uint64_t elements = 0;
    uint64_t closes = 0;
    int32_t lastLine = 0;
};

void FreshCopy(benchmark::State& state, std::vector<char>& buffer)
{
    state.PauseTiming();
    const std::string& text = Script();
    buffer.resize(text.size() + 1);
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    state.ResumeTiming();
}

void BM_FastXmlScan(benchmark::State& state)
{
    std::vector<char> buffer;
    for (auto _ : state) {
        FreshCopy(state, buffer);
        Tally tally;
        Core::FastXml* parser = Core::CreateFastXml();
        if (!parser->ProcessXml(buffer.data(), buffer.size() - 1, &tally))
            state.SkipWithError("scan failed");
        Core::ReleaseFastXml(parser);
        benchmark::DoNotOptimize(tally.elements);
        benchmark::DoNotOptimize(tally.closes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Script().size()));
}

void PugiInSitu(benchmark::State& state, unsigned options)
{
    std::vector<char> buffer;
    // One document for all iterations, so pugixml reuses its node pages as a long-lived reader would.
    pugi::xml_document document;
    for (auto _ : state) {
        FreshCopy(state, buffer);
        const pugi::xml_parse_result result = document.load_buffer_inplace(buffer.data(), buffer.size() - 1, options);
        if (!result)
            state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document.first_child().internal_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Script().size()));
}

// pugixml as it is normally used: references decoded, line ends normalised.
void BM_PugixmlInSitu(benchmark::State& state)
{
    PugiInSitu(state, pugi::parse_default);
}

// pugixml doing no more decoding than the scanner does.
void BM_PugixmlInSituMinimal(benchmark::State& state)
{
    PugiInSitu(state, pugi::parse_minimal);
}

} // namespace

BENCHMARK(BM_FastXmlScan)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PugixmlInSitu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PugixmlInSituMinimal)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
