#include "Vellamorph-FX/FXApplication/ScriptSettingsReader.h"

#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"

namespace Vellamorph::FXApplication {

bool ScriptSettingsReader::ReadSettings(const char* text, uint64_t length, int loadMode, ProjectSettings& settings)
{
    // A new document makes itself current; the one before comes back afterwards.
    FXBase::Document* const previous = FXBase::Document::GetCurrent();
    bool ok = false;
    {
        FXBase::Document temporary;
        FXBase::DocumentLoadContext context;
        context.SetWithholdLoadingScreens(false);
        ok = FXBase::LoadProjectScript(&context, &temporary, text, length, loadMode);
        CopySettings(temporary.settings, settings);
    }
    FXBase::Document::SetCurrent(previous);
    return ok;
}

} // namespace Vellamorph::FXApplication
