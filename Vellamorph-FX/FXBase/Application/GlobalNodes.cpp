#include "Vellamorph-FX/FXBase/Application/GlobalNodes.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

GlobalNodes::~GlobalNodes()
{
    for (Node* node : nodes)
        node->Release();
    nodes.clear();
}

bool GlobalNodes::AddNode(Node* node)
{
    if (!node) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return false;
    }
    node->AddRef();
    nodes.push_back(node);
    return true;
}

bool GlobalNodes::SaveXml(SaveContext* context) const
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveCtx";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    Core::Stream::WriteString(*context->scriptStream, "\t\t<GlobalNodes>\n", false);
    for (Node* node : nodes) {
        if (!node->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save node";
            return false;
        }
    }
    Core::Stream::WriteString(*context->scriptStream, "\t\t</GlobalNodes>\n", false);
    return true;
}

} // namespace Vellamorph::FXBase
