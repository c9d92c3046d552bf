#pragma once
// The base of every node class a project holds: a node that knows its class and writes and
// reads itself as the Effect element of the project document.
#include "Vellamorph-FX/FXBase/Application/ClassInfo.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <string>

namespace Vellamorph::Core {
class XmlNode;
}

namespace Vellamorph::FXBase {

class DocumentLoadContext;

class Effect : public Node {
public:
    Effect() { m_asEffect = this; }
    ~Effect() override { m_asEffect = nullptr; }

    // The node as an Effect, null when it is none (or null): what dynamic_cast answers,
    // without walking the type information.
    static Effect* Cast(Node* node) { return node ? node->m_asEffect : nullptr; }
    static const Effect* Cast(const Node* node) { return node ? node->m_asEffect : nullptr; }

    int32_t GetNodeKind() const override { return 0; }
    bool SaveXml(SaveContext* context) override;
    bool Initialise() override;

    virtual bool IsSoundNode() { return false; }
    // Class-specific elements, written after the Time element.
    virtual bool SaveXmlExtra(SaveContext* /*context*/) { return true; }
    // Viewport cameras and engine bindings come with the engine-binding code; these are
    // their empty answers.
    virtual void* GetViewportCamera() { return nullptr; }
    virtual bool FindViewportCameraProperties(void* /*out*/) { return false; }
    virtual float GetNavigationSpeed() { return 1.0f; }
    virtual Node* CreateInstance() { return nullptr; }
    virtual void NavigatePerspectiveCamera(void* /*input*/) {}
    virtual void NavigateOrbitCamera(void* /*input*/) {}
    virtual void NavigateOrthographicCamera(void* /*input*/) {}
    virtual bool BindPropertyChannel(Property* /*property*/, uint32_t /*channel*/, Core::Envelope* /*envelope*/)
    {
        return false;
    }
    virtual bool BindPropertyChannelStr(const std::string& /*group*/, const std::string& /*name*/,
                                        uint32_t /*channel*/, Core::Envelope* /*envelope*/)
    {
        return false;
    }
    virtual bool BindPropertyEnvelope(Property* /*property*/, Core::Envelope* /*envelope*/) { return false; }
    virtual bool BindPropertyEnvelopeStr(const std::string& /*group*/, const std::string& /*name*/,
                                         Core::Envelope* /*envelope*/)
    {
        return false;
    }

    void SetClassInfo(const ClassInfo& info);
    bool LoadXml(DocumentLoadContext* context);

    ClassInfo classInfo;

private:
    bool LoadChildNodes(DocumentLoadContext* context, const Core::XmlNode* element);
    bool LoadSubEffect(DocumentLoadContext* context, Core::XmlNode* element);
};

} // namespace Vellamorph::FXBase
