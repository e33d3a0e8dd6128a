/*
 * Builds a map model by walking a model script one layer at a time. DoIt settles which entity is
 * the model, ReadLayerScript gathers a layer's paths and groups what they yield, and ReadLayer
 * picks the reader from the keyword and, for blocks and shapefiles, from the extension. AddToModel
 * puts the results into m_model, which the methods share along with the notes and the error code.
 * ApplyProperties writes the script's settings onto what was read. Trouble with one file is mostly
 * recorded and the walk goes on, but an exception that a reader lets out ends the run.
 */
#include "layers/TModelByScriptCreator.h"

#include "dunel/TDunelBlokInfoReader.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "graphics/TRectEntity.h"
#include "kernel/ErrorSentence.h"
#include "kernel/FileNameParts.h"
#include "kernel/LoadingScope.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TFileElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "layers/TModelScript.h"
#include "layers/TShapeFileImport.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/raster/RasterSwitches.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "space/TGeometryElementCollection.h"

#include <exception>
#include <filesystem>

namespace {

// Width and Height are computed from the minimum at the moment they are set, so MinX and MinY must
// be set first. MinX 10 and Width 20 give MaxX 30; a later MinX of 15 leaves MaxX at 30, while a
// DeltaX of 5 moves both bounds.
constexpr kernel::PropInfo kModelByScriptCreatorProperties[] = {
    kernel::Property<&TModelByScriptCreator::GetMinX, &TModelByScriptCreator::SetMinX>("MinX"),
    kernel::Property<&TModelByScriptCreator::GetMinY, &TModelByScriptCreator::SetMinY>("MinY"),
    kernel::Property<&TModelByScriptCreator::GetMaxX, &TModelByScriptCreator::SetMaxX>("MaxX"),
    kernel::Property<&TModelByScriptCreator::GetMaxY, &TModelByScriptCreator::SetMaxY>("MaxY"),
    kernel::WriteOnly<&TModelByScriptCreator::SetDeltaX>("DeltaX"),
    kernel::WriteOnly<&TModelByScriptCreator::SetDeltaY>("DeltaY"),
    kernel::WriteOnly<&TModelByScriptCreator::SetWidth>("Width"),
    kernel::WriteOnly<&TModelByScriptCreator::SetHeight>("Height"),
    kernel::ReadOnly<&TModelByScriptCreator::GetCenterX>("CenterX"),
    kernel::ReadOnly<&TModelByScriptCreator::GetCenterY>("CenterY"),
    kernel::Property<&TModelByScriptCreator::GetCutLayer, &TModelByScriptCreator::SetCutLayer>("CutLayer"),
    kernel::Property<&TModelByScriptCreator::GetCompatibility30, &TModelByScriptCreator::SetCompatibility30>(
        "Compatibility30"),
    kernel::Property<&TModelByScriptCreator::GetShapesAsDunel, &TModelByScriptCreator::SetShapesAsDunel>(
        "ShapesAsDunel"),
};

const char* const kTransparencyItem = "@TRANSPARENCY";
const char* const kColorItem = "@COLOR";

bool IsFolder(const std::string& path)
{
    // The overload with an error code does not throw, so a missing or unreachable path simply
    // answers false.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

/// The name of a layer property without its leading "@".
std::string PropertyName(const std::string& itemName)
{
    // "@COLOR" becomes "COLOR"; a name without the sign, or an empty one, comes back unchanged.
    return !itemName.empty() && itemName[0] == '@' ? itemName.substr(1) : itemName;
}

/**
 * The lines a block reader takes: the kind filter's and the "@" lines naming a property the reader publishes. The
 * other "@" lines belong to the collection the reader yields, so the reader does not report them as refused.
 */
std::vector<std::string> ReaderLines(TElement& reader, const TPropertyList* properties)
{
    std::vector<std::string> lines;
    if (!properties)
        return lines;
    for (int i = 0; i < properties->Count(); ++i)
    {
        const std::string name = properties->GetNameAtIndex(i);
        // An "@" line is dropped when the reader publishes no property of that name. Names without
        // the sign, and a lone "@", pass through.
        if (name.size() > 1 && name[0] == '@' && GetPropIndex(&reader, name.substr(1)) < 0)
            continue;
        lines.push_back(name + "=" + properties->GetString(i));
    }
    return lines;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TModelByScriptCreator, TTool, kModelByScriptCreatorProperties);

std::vector<std::string> lumaro::PropertyLines(const TPropertyList* properties)
{
    std::vector<std::string> lines;
    if (!properties)
        return lines;
    for (int i = 0; i < properties->Count(); ++i)
        lines.push_back(properties->GetNameAtIndex(i) + "=" + properties->GetString(i));
    return lines;
}

void TModelByScriptCreator::SetDeltaX(double delta)
{
    m_minX += delta;
    m_maxX += delta;
}

void TModelByScriptCreator::SetDeltaY(double delta)
{
    m_minY += delta;
    m_maxY += delta;
}

bool TModelByScriptCreator::ExtentIsSet() const
{
    // One zero is enough to unset the extent: 0, 0, 100, 100 counts as none, and blocks are then
    // neither skipped nor cut.
    return m_minX != 0.0 && m_minY != 0.0 && m_maxX != 0.0 && m_maxY != 0.0;
}

void TModelByScriptCreator::DoIt()
{
    TTool::DoIt();
    TElement* input = GetInput();
    if (!input || !input->Is<TModelScript>())
        return;
    TElement* output = GetOutput();
    // A rectangle entity already in Output is filled further, which lets a caller add layers to an
    // existing model. Anything else in Output is replaced by a new model.
    if (output && output->Is<TRectEntity>())
        m_model = static_cast<TRectEntity*>(output);
    else
    {
        m_model = kernel::NewElement<TRectEntity>();
        SetOutput(m_model.Get());
    }
    SetError(0);
    m_tableReported = false;
    m_notes.clear();
    // The script is asked for anew at every layer: the readers let the message queue run, and a handler may free it.
    for (int i = 0;; ++i)
    {
        auto* script = static_cast<TModelScript*>(GetInput());
        if (!script || i >= script->ElementsCount())
            break;
        TElement* child = script->Get(i);
        if (child && child->Is<TLayerScript>())
            ReadLayerScript(*static_cast<TLayerScript*>(child));
    }
    // The model is taken from m_model again because AddToModel may have put a new one there during
    // the run.
    if (TRectEntity* model = m_model.Get())
        SetOutput(model);
}

void TModelByScriptCreator::ReadLayerScript(TLayerScript& layer)
{
    const std::string keyword = layer.GetName();
    TPropertyList* properties = layer.GetProperties();
    // For this keyword the description is the class name. The layer's path entries are not looked
    // at and no group is made.
    if (keyword == "ELEMENT")
    {
        if (TElement* element = ReadElement(layer.GetDescription(), properties))
            AddToModel(element);
        return;
    }
    const std::int32_t transparency = properties ? properties->GetIntegerByName(kTransparencyItem) : 0;
    const std::int32_t color = properties ? properties->GetIntegerByName(kColorItem) : 0;
    // In compatibility mode a color alone makes no group; it then reaches the elements only
    // through the properties passed to ReadLayer.
    const bool grouped = !m_compatibility30 || transparency != 0;
    // The paths are taken first: reading lets the message queue run, and the layer's children must not be walked
    // while a handler might change them.
    std::vector<std::string> paths;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (TElement* child = layer.Get(i); child && child->Is<TPathElement>())
            paths.push_back(static_cast<TPathElement*>(child)->GetValue());
    // Leaving before the group is created keeps a layer without paths from adding an empty one to
    // the model.
    if (paths.empty())
        return;
    // The pointer owns the group until it is released at the end, so if a reader throws, the
    // unfinished group is freed and never enters the model.
    kernel::ElementPtr<TInterpretLayer> group;
    if (grouped)
        group.reset(kernel::NewElement<TInterpretLayer>());
    for (const std::string& path : paths)
    {
        TElement* element = ReadLayer(keyword, path, properties);
        if (!element)
            continue;
        if (!group)
            AddToModel(element);
        else if (element->Is<TRectEntity>())
            group->AddAndUpdateRect(static_cast<TRectEntity*>(element));
        else
            group->AddElement(element);
    }
    if (!group)
        return;
    std::string description = layer.GetDescription();
    // Only the name loses the plus sign: "+roads.shp" gives the name "roads.shp", while the source
    // keeps the text as written.
    if (!description.empty() && description[0] == '+')
        description.erase(0, 1);
    group->SetName(kernel::ExtractFileName(description));
    group->SetSource(layer.GetDescription());
    group->SetLayerType(keyword);
    group->SetTransparency(transparency);
    group->SetColor(color);
    // The group joins the model with its children already in it, and the release passes it on so
    // that the pointer does not free it here.
    AddToModel(group.release());
}

TElement* TModelByScriptCreator::ReadLayer(const std::string& keyword, const std::string& path,
                                           TPropertyList* properties)
{
    // With rasters switched off a RAS layer falls through to the extension tests and yields
    // nothing there, as neither the block nor the shapefile reader has a branch for that keyword.
    if (keyword == "RAS" && raster::UseRasters)
    {
        TElement* raster = ReadDunelRaster(kernel::ResolveStoredPath(path));
        // The list is searched for the color line first, so a layer without one leaves the
        // raster's own color alone. The other properties are not applied to a raster.
        if (raster && properties)
            for (int i = 0; i < properties->Count(); ++i)
                if (platform::SameAsciiText(properties->GetNameAtIndex(i), kColorItem))
                {
                    raster->SetPropertyLongIntByName("Color", properties->GetIntegerByName(kColorItem));
                    break;
                }
        return raster;
    }
    if (keyword == "TAB")
        return ReadTable(path);
    if (keyword == "FILE")
        return ReadFile(path);
    // ReadLayerScript deals with this keyword itself, so this branch serves direct callers, who
    // pass the class name as the path.
    if (keyword == "ELEMENT")
        return ReadElement(path, properties);
    // Table and file layers have been handed the path as written by now; only rasters, blocks and
    // shapefiles use the resolved one.
    const std::string resolved = kernel::ResolveStoredPath(path);
    const std::string extension = kernel::ExtractFileExt(resolved);
    // The extension is compared without regard to case, and the kind of entry must fit too: a
    // block is a folder, a shapefile a regular file. Anything else yields null without a report.
    if (platform::SameAsciiText(extension, ".BLK") && IsFolder(resolved))
        return ReadDunelLayer(keyword, resolved, properties);
    if (platform::SameAsciiText(extension, ".SHP") && IsFile(resolved))
        return ReadShapeFileLayer(keyword, resolved, properties);
    return nullptr;
}

TGeometryElementCollection* TModelByScriptCreator::ReadDunelLayer(const std::string& keyword,
                                                                  const std::string& blockFolder,
                                                                  TPropertyList* properties)
{
    kernel::ElementPtr<TRectEntity> extent;
    // The block as a whole is tested before a reader is made, so one outside the extent costs no
    // reading and counts as no error.
    if (ExtentIsSet())
    {
        extent.reset(kernel::NewElement<TRectEntity>());
        extent->SetByDoubleRect({m_minX, m_minY, m_maxX, m_maxY});
        if (!BlokInRect(blockFolder, *extent))
            return nullptr;
    }
    auto reader = kernel::MakeElement<TDunelBlokReader>(blockFolder);
    reader->SetFiltrDruhu(CreateFiltrDruhu(keyword, lumaro::PropertyLines(properties)));
    reader->SetProps(ReaderLines(*reader, properties));
    reader->SetOnNewObject(m_onNewObject);
    // When cutting, the extent is released to the reader. Otherwise it served only the test above,
    // the block is read whole, and the pointer frees the extent on return.
    if (extent && m_cutLayer)
        reader->SetRectLimits(extent.release());
    TGeometryElementCollection* collection = nullptr;
    if (keyword == "LIN")
        collection = reader->ReadLines();
    else if (keyword == "PNT")
        collection = reader->ReadPoints();
    else if (keyword == "ARE")
        collection = reader->ReadAreas();
    else if (keyword == "TXT")
        collection = reader->ReadTexts();
    else if (keyword == "LINSYM")
        collection = reader->ReadLineSymbols();
    // The error is only ever raised here, so a later layer that reads well does not clear it. What
    // was read is still returned.
    if (reader->GetError() != 0)
        SetError(kLayerNotReadWhole);
    if (collection && properties)
        ApplyProperties(*collection, *properties);
    return collection;
}

TGeometryElementCollection* TModelByScriptCreator::ReadShapeFileLayer(const std::string& keyword,
                                                                      const std::string& path,
                                                                      TPropertyList* properties)
{
    if (keyword != "ARE" && keyword != "LIN" && keyword != "PNT")
        return nullptr;
    auto import = kernel::MakeElement<TShapeFileImport>();
    // Without a choice of its own the model takes what the import gives by default (the program's option).
    if (m_shapesAsDunel)
        import->SetAsDunel(true);
    // Only the opening is guarded: a file that cannot be opened is refused and the run goes on,
    // while an exception from the reading below goes up to the caller.
    try
    {
        import->SetFileName(path);
    }
    catch (const std::exception& error)
    {
        RefuseFile(path, kernel::SayError(error));
        return nullptr;
    }
    TGeometryElementCollection* collection = nullptr;
    if (keyword == "ARE")
        collection = import->ReadAreas();
    else if (keyword == "LIN")
        collection = import->ReadLines();
    else
        collection = import->ReadPoints();
    // Notes of several layers are joined with a semicolon: "a" followed by "b" reads "a; b".
    if (!import->GetNotes().empty())
        m_notes += (m_notes.empty() ? "" : "; ") + import->GetNotes();
    // The import has said what it could not read; the model keeps what it did read, but is no model read whole.
    if (import->GetError() != 0)
        SetError(kLayerNotReadWhole);
    if (collection && properties)
        ApplyProperties(*collection, *properties);
    return collection;
}

TElement* TModelByScriptCreator::ReadTable(const std::string& path)
{
    // Asking the registry first keeps a missing class from being requested again for each path.
    // The flag, cleared by DoIt, limits the report to one line, so five TAB paths give one
    // message.
    if (!GetMevraClass(lumaro::kTableElementClassName))
    {
        if (!m_tableReported)
            ReportProtocol(std::string("Vrstvy TAB nelze načíst: třída ") + lumaro::kTableElementClassName +
                           " není k dispozici");
        m_tableReported = true;
        return nullptr;
    }
    TElement* table = CreateElementByName(lumaro::kTableElementClassName);
    if (!table)
        return nullptr;
    // The table class is known here by name only, so the file name goes in as a published
    // property. If that throws, nobody else holds the table yet and it must be freed here.
    try
    {
        table->SetPropertyStringByName("FileName", path);
    }
    catch (const std::exception& error)
    {
        RefuseFile(path, kernel::SayError(error));
        kernel::Free(table);
        return nullptr;
    }
    return table;
}

void TModelByScriptCreator::RefuseFile(const std::string& path, const std::string& why)
{
    // Said in the protocol only, a file that gave nothing would leave the task's line reading as a whole import
    // of the others.
    ReportProtocol(why);
    platform::Notify().ShowError(why + ". Vrstva " + path + " nebyla načtena.");
    // The note carries the bare file name and the box the whole path: "data/roads.shp" is noted as
    // "soubor roads.shp nenačten".
    m_notes += (m_notes.empty() ? "" : "; ") + ("soubor " + kernel::ExtractFileName(path) + " nenačten");
    SetError(kLayerNotReadWhole);
}

TElement* TModelByScriptCreator::ReadFile(const std::string& path)
{
    auto* file = kernel::NewElement<TFileElement>();
    // The path is only stored; whether the file exists is not checked here.
    file->SetFileName(path);
    return file;
}

TElement* TModelByScriptCreator::ReadElement(const std::string& className, TPropertyList* properties)
{
    TElement* element = CreateElementByName(className);
    if (element && properties)
        ApplyProperties(*element, *properties);
    return element;
}

void TModelByScriptCreator::AddToModel(TElement* element)
{
    if (!element)
        return;
    TRectEntity* model = m_model.Get();
    // There may be no model when a caller uses this method without DoIt, so one is made and
    // published as the Output at once.
    if (!model)
    {
        model = kernel::NewElement<TRectEntity>();
        m_model = model;
        SetOutput(model);
    }
    // A rectangle entity widens the model's extent to take it in; other elements are added without
    // touching the extent.
    if (element->Is<TRectEntity>())
        model->AddAndUpdateRect(static_cast<TRectEntity*>(element));
    else
        model->AddElement(element);
}

void TModelByScriptCreator::ApplyProperties(TElement& target, const TPropertyList& properties)
{
    for (int i = 0; i < properties.Count(); ++i)
    {
        const std::string itemName = properties.GetNameAtIndex(i);
        const std::string value = properties.GetString(i);
        const int index = GetPropIndex(&target, PropertyName(itemName));
        if (index < 0)
            continue; // nothing of that name: lines for other readers, or for no one
        const kernel::PropInfo* info = kernel::PropertiesOf(target.ClassType()).At(index);
        bool applied = false;
        // Method properties are ruled out, so a script line cannot bind an event handler.
        // Read-only and unstored properties are refused as well, and all these cases end in the
        // protocol line below.
        if (info && info->kind != kernel::tkMethod && info->CanWrite() && kernel::IsStoredProp(target, *info))
        {
            try
            {
                // The loading scope covers this one assignment and is closed before a refusal is
                // reported. A value that cannot be converted throws, leaves the flag false, and
                // the next line is still tried.
                kernel::ScopedModelLoad loading;
                SetPropByStringOrRaise(&target, info, value);
                applied = true;
            }
            catch (const std::exception&)
            {
            }
        }
        if (!applied)
            ReportProtocol("Nastavení vrstvy " + itemName + "=" + value + " nelze použít");
    }
}

void TModelByScriptCreator::ReportProtocol(const std::string& text)
{
    PostTextMsg(tm_Protocol, text);
}
