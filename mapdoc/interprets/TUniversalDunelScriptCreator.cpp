#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/raster/RasterSwitches.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kCreatorProperties[] = {
    kernel::Property<&TUniversalDunelScriptCreator::GetNoRect, &TUniversalDunelScriptCreator::SetNoRect>("NoRect"),
};

/// How a row of the default script gets its interpret.
enum class Source
{
    None,       ///< the walk only enters elements of the class
    Registered, ///< an interpret of the class registered under the row's interpret name
    Raster,     ///< the raster interpret, only while rasters are on; the class is looked up quietly
};

/// One row of the default script: the classes (by registered name) that one interpret serves.
struct ScriptRow
{
    const char* classes[2];
    const char* interpret;
    Source source;
};

/**
 * The default script, in the order its rows are set. Classes are named as registered, so the packages that come
 * later in the build (map models, Dunel, raster) are served without this library linking them.
 */
constexpr ScriptRow kDefaultScript[] = {
    {{"TRectEntity", nullptr}, nullptr, Source::None},
    {{"TRaster", nullptr}, "TRasterInterpret", Source::Raster},
    {{"TDesktop", nullptr}, "TDesktopInterpret", Source::Registered},
};

void AddRasterRow(TInterpretScript& script, const ScriptRow& row)
{
    const kernel::ElementClass* cls = GetMevraClass(row.classes[0]);
    if (!cls)
    {
        raster::UseRasters = false;
        return;
    }
    TInterpret* interpret = NewRasterInterpret();
    if (!interpret)
        return;
    try
    {
        script.SetNewClassAndInterpret(*cls, interpret);
    }
    catch (const std::exception&)
    {
        if (interpret->GetOwnersCount() == 0)
            kernel::Free(interpret);
        raster::UseRasters = false;
    }
}

void AddRow(TInterpretScript& script, const ScriptRow& row)
{
    if (row.source == Source::Raster)
    {
        if (raster::UseRasters)
            AddRasterRow(script, row);
        return;
    }
    TInterpret* interpret = nullptr;
    if (row.source == Source::Registered)
    {
        TElement* created = FindMevraClass(row.interpret)->CreateInstance();
        interpret = dynamic_cast<TInterpret*>(created);
        if (!interpret)
            kernel::Free(created);
    }
    for (const char* name : row.classes)
        if (name)
            script.SetNewClassAndInterpret(*FindMevraClass(name), interpret);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TUniversalDunelScriptCreator, TTool, kCreatorProperties);

void TUniversalDunelScriptCreator::DoIt()
{
    TTool::DoIt();
    kernel::ElementPtr<TInterpretScript> script = kernel::MakeElement<TInterpretScript>();
    script->SetNoRect(m_noRect);
    script->GetBaseClass().SetIClass(&TElement::StaticClass());
    for (const ScriptRow& row : kDefaultScript)
        AddRow(*script, row);
    SetOutput(script.release());
}

TInterpretScript* CreateDefaultInterpretScript(bool noRect)
{
    kernel::ElementPtr<TUniversalDunelScriptCreator> creator = kernel::MakeElement<TUniversalDunelScriptCreator>();
    creator->SetNoRect(noRect);
    creator->DoIt();
    return dynamic_cast<TInterpretScript*>(creator->GetOutput());
}
