#pragma once
// Test doubles of the resource model: an importer with a file name, an offline switch and one
// option, the resource it makes, an importer whose load always fails, and a registry
// catalogue listing both; an environment of a current document with its manager and
// registry; memory save and load contexts.
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"
#include "tests/Vellamorph-FX/FXBase/Property/MemoryXmlContexts.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXBase::ResourceDoubles {

inline constexpr char kTestImporterGuid[] = "6B320F1F-48BB-4214-99B5-FF01DEDA59BA";
inline constexpr char kFailingImporterGuid[] = "0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5";

class TestResource : public Resource {
public:
    static constexpr char kClassGuid[] = "D0E1F2A3-B4C5-4D6E-8F70-8192A3B4C5D6";

    TestResource(ResourceImporter* importer, std::u16string file) : Resource(importer), fileName(std::move(file)) {}

    const char* GetClassGuid() const override { return kClassGuid; }
    std::u16string GetFileName() const override { return fileName; }
    std::string GetTypeName() const override { return "Test"; }
    bool IsInternal() const override { return internal; }
    void PrepareForSave() override { ++prepared; }
    void OnDocumentLoaded() override { ++loadedNotices; }

    std::u16string fileName;
    bool internal = false;
    int prepared = 0;
    int loadedNotices = 0;
};

class TestImporter : public ResourceImporter {
public:
    explicit TestImporter(bool withOffline = true)
    {
        AddStringProperty("", "Filename", "", &fileName);
        if (withOffline)
            AddIntProperty("", "Resource Offline", "0", &offline);
        AddIntProperty("Options", "Quality", "5", &quality);
    }

    bool ShowFileDialog(void*, Resource*, ImportOptionsHost*) override { return false; }
    bool Load(Resource** out) override
    {
        UpdateProperties(0.0f);
        *out = new TestResource(this, Core::EscapedStringToWide(fileName));
        return true;
    }
    void GetFileNames(std::vector<std::u16string>& names) override
    {
        UpdateProperties(0.0f);
        if (!fileName.empty() && offline <= 0)
            names.push_back(Core::EscapedStringToWide(fileName));
    }

    std::string fileName;
    int32_t offline = 0;
    int32_t quality = 0;
};

// Reads its settings but can never decode its data.
class FailingImporter : public ResourceImporter {
public:
    FailingImporter()
    {
        AddStringProperty("", "Filename", "", &fileName);
        AddIntProperty("Stats", "Width", "640", &width);
    }

    bool ShowFileDialog(void*, Resource*, ImportOptionsHost*) override { return false; }
    bool Load(Resource** /*out*/) override { return false; }

    std::string fileName;
    int32_t width = 0;
};

inline intptr_t ImporterCatalogue(int field, int index)
{
    struct Entry {
        const char* classId;
        const char* name;
        const char* category;
        ResourceImporter* (*create)();
        const char* filter;
    };
    static const Entry entries[] = {
        {kTestImporterGuid, "Test", "Image", []() -> ResourceImporter* { return new TestImporter(); },
         "*.jpg;*.jpeg;*.png"},
        {kFailingImporterGuid, "Failing", "Image", []() -> ResourceImporter* { return new FailingImporter(); },
         "*.bad"},
    };
    if (index < 0 || index >= 2)
        return 0;
    const Entry& e = entries[index];
    switch (field) {
    case Factory::kImporterClassId: return reinterpret_cast<intptr_t>(e.classId);
    case Factory::kImporterName: return reinterpret_cast<intptr_t>(e.name);
    case Factory::kImporterCategory: return reinterpret_cast<intptr_t>(e.category);
    case Factory::kImporterCreate: return reinterpret_cast<intptr_t>(e.create());
    case Factory::kImporterFileFilter: return reinterpret_cast<intptr_t>(e.filter);
    default: return 0;
    }
}

// A current document owning a manager, with a registry that lists the two importers.
class Environment {
public:
    Environment() : manager(&document)
    {
        auto* factory = new Factory();
        factory->SetImporterCatalogue(&ImporterCatalogue);
        factories.AddFactory(factory);
        document.resourceManager = &manager;
        document.factoryManager = &factories;
        Document::SetCurrent(&document);
    }

    // A test resource made through the registry, as a project load makes it (caller's ref).
    TestResource* Make(int32_t id, const std::string& file = std::string())
    {
        ResourceImporter* importer = factories.CreateResourceImporter(kTestImporterGuid);
        if (!file.empty())
            importer->FindProperty("", "Filename")->SetValueFromString(file);
        Resource* r = nullptr;
        importer->Load(&r);
        importer->Release();
        r->SetId(id);
        return static_cast<TestResource*>(r);
    }
    // Made and added; the manager holds the only reference.
    TestResource* Add(int32_t id, const std::string& file = std::string())
    {
        TestResource* r = Make(id, file);
        manager.AddResource(r);
        r->Release();
        return r;
    }

    FactoryManager factories;
    Document document;
    ResourceManager manager;
};

using MemoryXml::MemoryLoad;
using MemoryXml::MemorySave;

} // namespace Vellamorph::FXBase::ResourceDoubles
