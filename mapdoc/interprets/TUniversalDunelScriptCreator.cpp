#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/raster/RasterSwitches.h"

#include <exception>
#include <vector>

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
 * later in the build (map models, Dunel, raster, grids, map sheets) are served without this library linking them;
 * a row whose classes or interpret no package has registered is left out.
 */
constexpr ScriptRow kDefaultScript[] = {
    {{"TRectEntity", nullptr}, nullptr, Source::None},
    {{"TCross", nullptr}, "TInterpretKrizku", Source::Registered},
    {{"TLines", nullptr}, "TLinesInterpret", Source::Registered},
    {{"TRaster", nullptr}, "TRasterInterpret", Source::Raster},
    {{"TDunelTextElement", "TTextCollection"}, "TInterpretDunelTextu", Source::Registered},
    {{"TDunelPointElement", "TPointCollection"}, "TInterpretDunelBodu", Source::Registered},
    {{"TDunelAreaElement", "TAreaCollection"}, "TInterpretDunelPloch", Source::Registered},
    {{"TDunelLineElement", "TPolyLineCollection"}, "TInterpretDunelLinii", Source::Registered},
    {{"Tgis_Parcela", nullptr}, "Tgis_ParcelaInterpret", Source::Registered},
    {{"Tgis_ParcelaCast", nullptr}, "Tgis_ParcelaCastInterpret", Source::Registered},
    {{"Tgis_SkupinaParcel", nullptr}, "Tgis_SkupinaParcelInterpret", Source::Registered},
    {{"Tgis_LS", nullptr}, "Tgis_LSInterpret", Source::Registered},
    {{"Tgis_Oddeleni", nullptr}, "Tgis_OddeleniInterpret", Source::Registered},
    {{"Tgis_Porost", nullptr}, "Tgis_PorostInterpret", Source::Registered},
    {{"Tgis_PorostniSkupina", nullptr}, "Tgis_PorostniSkupinaInterpret", Source::Registered},
    {{"TSRFPlocha", nullptr}, "TSRFPlochaInterpret", Source::Registered},
    {{"TTEZPlocha", nullptr}, "TTezPlochaInterpret", Source::Registered},
    {{"Tgis_LT", nullptr}, "Tgis_LTInterpret", Source::Registered},
    {{"TPolyLineElement", nullptr}, "TPolyLineElementInterpret", Source::Registered},
    {{"TErrorGeometryElement", nullptr}, "TErrorGeometryElementInterpret", Source::Registered},
    {{"TDesktop", nullptr}, "TDesktopInterpret", Source::Registered},
    {{"TSMO_5", nullptr}, "TSMO_Interpret", Source::Registered},
    {{"TGeometryTextAnnotation", nullptr}, "TGeometryTextAnnotationInterpret", Source::Registered},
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
    std::vector<const kernel::ElementClass*> classes;
    for (const char* name : row.classes)
        if (name)
            if (const kernel::ElementClass* cls = GetMevraClass(name))
                classes.push_back(cls);
    if (classes.empty())
        return;
    TInterpret* interpret = nullptr;
    if (row.source == Source::Registered)
    {
        interpret = NewRegisteredInterpret(row.interpret);
        if (!interpret)
            return;
    }
    for (const kernel::ElementClass* cls : classes)
        script.SetNewClassAndInterpret(*cls, interpret);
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
