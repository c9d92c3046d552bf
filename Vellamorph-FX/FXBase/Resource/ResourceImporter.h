#pragma once
// The base of every importer: the object that knows one kind of source, holds its import
// settings as properties ("Filename" and "Resource Offline" in the unnamed group carry
// meaning here) and makes the Resource, which then references it for its whole life.
// The class record is the catalogue's; placeholders copy the record of the class they keep.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Application/ClassInfo.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"

#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class ImportOptionsHost;
class Resource;

class ResourceImporter : public Core::RefCounter, public PropertyManager {
public:
    ResourceImporter();
    ~ResourceImporter() override;

    // ---- virtual operations, in slot order ----
    virtual bool ShowFileDialog(void* ownerWindow, Resource* existing, ImportOptionsHost* host) = 0;
    virtual bool EditOptions(ImportOptionsHost* /*host*/) { return true; }
    // Makes the resource from the current settings; *out gets the creator's reference.
    virtual bool Load(Resource** out) = 0;
    virtual void GetFileNames(std::vector<std::u16string>& /*names*/) {}
    virtual void GetPackFileNames(std::vector<std::u16string>& names, bool /*flag*/) { GetFileNames(names); }
    virtual void GetAllFileNames(std::vector<std::u16string>& names) { GetFileNames(names); }
    virtual bool SpareImporterQuery() { return true; }
    // extension with its dot (".png"); compared with the filter's "*" patterns ignoring case.
    virtual bool MatchesFileFilter(const std::string& extension) const;
    virtual std::string GetClassGuid() const { return m_classInfo.classId; }
    virtual std::u16string GetFileName();
    virtual bool InheritsSettings() const { return false; }
    virtual void InheritSettings(Resource* /*resource*/) {}
    virtual void GetLoadErrors(std::vector<std::string>& /*errors*/) {}
    virtual void GetLoadWarnings(std::vector<std::string>& /*warnings*/) {}
    // True when the change needs the resource to be loaded again.
    virtual bool ApplyPropertyChange(Property* /*property*/) { return false; }

    // ---- property-manager side ----
    bool QueryPropertyUI(PropertyQuery& query) override;

    // ---- members ----
    void SetClassInfo(const ImporterClassInfo& info);
    const ImporterClassInfo& GetClassInfo() const { return m_classInfo; }
    void SetErrorText(const std::string& text);
    const std::string& GetErrorText() const { return m_errorText; }
    std::u16string GetExistingFileFolder();
    // Reads the "PropertyManager" (or "PMAN") children of the context's Resource element.
    bool ReadXml(DocumentLoadContext* context);

    // The reload copy: each group by index takes the source group's name and expanded flag,
    // each property by index its value, keyframes and exposure. Missing indices are reported.
    void CopySettingsByIndexTo(ResourceImporter* target) const;
    // The remap copy: each group by index passes its values to same-named properties.
    void CopyValuesByIndexTo(ResourceImporter* target) const;

private:
    ImporterClassInfo m_classInfo;
    std::string m_errorText = "Unknown error.";
};

} // namespace Vellamorph::FXBase
