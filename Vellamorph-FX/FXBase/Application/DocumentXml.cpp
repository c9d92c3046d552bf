// Reading a project that a host already holds as an element tree: each element reads itself
// through its class's tree-form reader.
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"

#include <cstdlib>

namespace Vellamorph::FXBase {

namespace {

// The root element of the context's parsed project, or null after the matching assertion.
Core::XmlNode* ProjectRoot(DocumentLoadContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid loadContext";
        return nullptr;
    }
    if (!context->xmlDocument) {
        VM_ASSERT_FAILED("false") << "invalid xmlDocument";
        return nullptr;
    }
    Core::XmlNode* root = context->xmlDocument->GetNumChildren() > 0 ? context->xmlDocument->GetChild(0) : nullptr;
    if (!root) {
        VM_ASSERT_FAILED("false") << "unable to get root node";
        return nullptr;
    }
    if (root->name != "Vellamorph") {
        VM_ASSERT_FAILED("false") << "not a valid Vellamorph document";
        return nullptr;
    }
    return root;
}

bool IsProgressScene(const Core::XmlNode* element)
{
    if (element->name != "Scene")
        return false;
    const char* progress = element->GetAttributeValue("progress");
    return progress && std::atoi(progress) != 0;
}

// Makes each child of the root the current element in turn; false after the assertion when
// one cannot be had.
template <typename Visit>
bool ForEachRootChild(DocumentLoadContext* context, Core::XmlNode* root, Visit&& visit)
{
    for (uint32_t i = 0; i < root->GetNumChildren(); ++i) {
        Core::XmlNode* child = root->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        context->SetCurrentElement(child);
        visit(child);
    }
    return true;
}

} // namespace

bool Document::LoadXml(DocumentLoadContext* context)
{
    progressScene = nullptr;
    Core::XmlNode* root = ProjectRoot(context);
    if (!root)
        return false;

    if (!context->withholdLoadingScreens) {
        const bool listed = ForEachRootChild(context, root, [this](Core::XmlNode* child) {
            if (!IsProgressScene(child))
                return;
            VM_MESSAGE << "FXBase.LoadDocument: found progress scene";
            // A later progress scene replaces an earlier one.
            Core::SafeRelease(progressScene);
            progressScene = new Scene();
        });
        if (!listed) {
            Core::SafeRelease(progressScene);
            return false;
        }
        if (progressScene) {
            const bool read = ForEachRootChild(context, root, [this, context](Core::XmlNode* child) {
                if (child->name == "Settings") {
                    settings.LoadXml(context);
                } else if (child->name == "ResourceManager") {
                    if (!settings.progressResourceIds.empty() && resourceManager) {
                        context->SetOwnScene(progressScene);
                        std::vector<int32_t> ids = settings.progressResourceIds;
                        context->SetResourceIdFilter(ids);
                        context->SetCurrentElement(child);
                        resourceManager->ReadXml(context);
                        context->SetOwnScene(nullptr);
                    }
                } else if (IsProgressScene(child)) {
                    VM_MESSAGE << "FXBase.LoadDocument: found progress scene";
                    progressScene->LoadXml(context);
                }
            });
            if (!read) {
                Core::SafeRelease(progressScene);
                return false;
            }
        }
    }

    const bool read = ForEachRootChild(context, root, [this, context](Core::XmlNode* child) {
        if (child->name == "Settings") {
            settings.LoadXml(context);
        } else if (child->name == "ResourceManager") {
            if (resourceManager)
                resourceManager->ReadXml(context);
        } else if (child->name == "Scene") {
            auto* scene = new Scene();
            AddScene(scene);
            scene->Release();
            context->SetCurrentElement(child);
            scene->LoadXml(context);
        }
    });
    if (!read) {
        Core::SafeRelease(progressScene);
        return false;
    }
    if (resourceCallback)
        resourceCallback->OnLoadFinished();
    Core::SafeRelease(progressScene);
    return true;
}

bool Document::MergeXml(DocumentLoadContext* context)
{
    Core::XmlNode* root = ProjectRoot(context);
    if (!root)
        return false;
    context->SetResourceIdOffset(resourceManager ? resourceManager->GetMaxResourceId() : 0);
    return ForEachRootChild(context, root, [this, context](Core::XmlNode* child) {
        if (child->name == "ResourceManager") {
            if (resourceManager)
                resourceManager->ReadXml(context);
            return;
        }
        if (child->name != "Scene")
            return;
        auto* loaded = new Scene();
        loaded->LoadXml(context);
        Scene* target = scenes.empty() ? nullptr : scenes.front();
        for (Scene* scene : scenes) {
            if (Core::CompareNoCase(scene->name, loaded->name) == 0)
                target = scene;
        }
        if (!target) {
            VM_ASSERT_FAILED("targetScene") << "";
        } else {
            while (loaded->GetNumLayers() > 0) {
                Layer* layer = loaded->GetLayer(0);
                loaded->RemoveLayer(layer);
                target->AddLayer(layer);
            }
        }
        loaded->Release();
    });
}

} // namespace Vellamorph::FXBase
