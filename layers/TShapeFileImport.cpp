#include "layers/TShapeFileImport.h"

#include "devices/JtskConversion.h"
#include "dunel/DunelReadCondition.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "kernel/ErrorSentence.h"
#include "kernel/FileNameParts.h"
#include "kernel/KernelSwitches.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "layers/ImportedLayerStyle.h"
#include "layers/ShapefileProjection.h"
#include "layers/ShapefileSet.h"
#include "layers/ShpShapes.h"
#include "layers/TSHPFileElement.h"
#include "platform/BusyCursor.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TRegister.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace {

constexpr kernel::PropInfo kShapeFileImportProperties[] = {
    kernel::Property<&TShapeFileImport::GetFileName, &TShapeFileImport::SetFileName>("FileName"),
    kernel::Property<&TShapeFileImport::GetSType, &TShapeFileImport::SetSType>("SType"),
    kernel::Property<&TShapeFileImport::GetiType, &TShapeFileImport::SetiType>("iType"),
    kernel::Property<&TShapeFileImport::GetCondition, &TShapeFileImport::SetCondition>("Condition"),
    kernel::ReadOnly<&TShapeFileImport::GetFileLength>("FileLength"),
    kernel::ReadOnly<&TShapeFileImport::GetRegister>("Register"),
    kernel::Property<&TShapeFileImport::GetAsDunel, &TShapeFileImport::SetAsDunel>("AsDunel"),
    kernel::ReadOnly<&TShapeFileImport::GetNotes>("Notes"),
};

constexpr const char* kShapeBlockRegisterClassName = "TShapeBlockRegister";

/// The kind letter of a header's shape type.
std::string KindOfShapeType(std::int32_t type)
{
    switch (type)
    {
    case lumaro::shpPoint:
    case lumaro::shpPointZ:
    case lumaro::shpPointM:
        return "P";
    case lumaro::shpPolyLine:
    case lumaro::shpPolyLineZ:
    case lumaro::shpPolyLineM:
        return "L";
    case lumaro::shpPolygon:
    case lumaro::shpPolygonZ:
    case lumaro::shpPolygonM:
        return "A";
    default:
        return "N";
    }
}

/**
 * The Dunel element of the same kind that takes the shapefile element's place: the geometry moves over (the
 * shapefile element keeps none and stays registered), and the Dunel element's property set answers what the
 * shapefile element answers.
 */
TGeometryElement* HandOverAsDunel(TSHPFileElement* element)
{
    TDunelElement* dunel = nullptr;
    if (element->Is<TSHPAreaElement>())
    {
        auto* area = kernel::NewElement<TDunelAreaElement>();
        area->SetDruh(1);
        dunel = area;
    }
    else if (element->Is<TSHPLineElement>())
        dunel = kernel::NewElement<TDunelLineElement>();
    else
        dunel = kernel::NewElement<TDunelPointElement>();
    dunel->SetBarva(element->GetBarva());
    dunel->SetZnacka(element->GetZnacka());
    // Taken by the Dunel element first, so the shapefile element only lets it go.
    dunel->SetGeometry(element->GetGeometry());
    element->SetGeometry(nullptr);
    auto* link = kernel::NewElement<TSHPAttributeLink>();
    link->SetSource(element);
    // Without a register to keep it (no object model, or a record number the register does not take) the link
    // holds the shapefile element itself, so it lives exactly as long as the Dunel element asks it.
    if (element->NoOwners())
        link->AddElement(element);
    dunel->SetProperties(link);
    return dunel;
}

/// Whether the import reads records of this shape type.
bool IsReadType(std::int32_t type)
{
    return KindOfShapeType(type) != "N";
}

/// The name of a shape type in the standard's words.
std::string ShapeTypeName(std::int32_t type)
{
    switch (type)
    {
    case lumaro::shpNull:
        return "Null";
    case lumaro::shpMultiPoint:
        return "MultiPoint";
    case lumaro::shpMultiPointZ:
        return "MultiPointZ";
    case lumaro::shpMultiPointM:
        return "MultiPointM";
    case lumaro::shpMultiPatch:
        return "MultiPatch";
    default:
        return "neznámý";
    }
}

/// A WGS 84 position (degrees) as the map's S-JTSK point; false outside the conversion's domain.
bool Wgs84ToMap(double longitude, double latitude, double& x, double& y)
{
    TDoubleCoord point;
    if (!devices::WGS84ToJTSK(latitude, longitude, point))
        return false;
    // The map keeps S-JTSK negated: east and north grow as on the screen.
    x = -point.X;
    y = -point.Y;
    return true;
}

#ifdef QUORDA_TEST_SWITCHES
/// A test build's planted loss: QUORDA_TEST_DROP_RECORD="name.shp:N" drops record N of every file of that name
/// without a word, as a faulty reader would; the format sweep must find it.
bool DroppedForTests(const std::string& fileName, std::int32_t recNo)
{
    const char* planted = std::getenv("QUORDA_TEST_DROP_RECORD");
    if (!planted)
        return false;
    const std::string text(planted);
    const std::size_t colon = text.rfind(':');
    return colon != std::string::npos && text.substr(colon + 1) == std::to_string(recNo) &&
           platform::SameAsciiText(text.substr(0, colon), kernel::ExtractFileName(fileName));
}
#endif

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TShapeFileImport, TTool, kShapeFileImportProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSHPAttributeLink, TDynamicProperties);

TShapeFileImport::TShapeFileImport() = default;
TShapeFileImport::~TShapeFileImport() = default;

void TShapeFileImport::Create()
{
    TTool::Create();
    // The main program's option decides for every import no caller decides for.
    m_asDunel = kernel::SHPasDunel;
}

void TShapeFileImport::Destroy()
{
    m_reader.reset();
    m_compiled.reset();
    TTool::Destroy();
}

void TShapeFileImport::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
    m_reader.reset();
    m_register.Reset();
    m_projection = {};
    m_sType = "N";
    m_iType = 0;
    const std::string path = kernel::ResolveStoredPath(fileName);
    // An export killed between its renames is finished (or undone) before the set is read, and a set whose files
    // come from different exports is refused: its records would get another record's attributes.
    const lumaro::ShapefileSet set(path);
    try
    {
        switch (set.FinishInterrupted())
        {
        case lumaro::ShapefileSet::Interrupted::Undone:
            ReportProtocol("Nedokončený export do " + fileName + " byl odstraněn, vrstva zůstává jako před ním");
            break;
        case lumaro::ShapefileSet::Interrupted::Finished:
            ReportProtocol("Přerušený export do " + fileName + " byl dokončen");
            break;
        case lumaro::ShapefileSet::Interrupted::InUse:
            // Its files are being replaced now: read later, they are one export's or the other's.
            throw EShapeFileError("Do vrstvy " + fileName + " právě zapisuje jiný program; načtěte ji, až export skončí.");
        case lumaro::ShapefileSet::Interrupted::None: break;
        }
    }
    catch (const std::runtime_error& error)
    {
        throw EShapeFileError("Přerušený export do " + fileName + " nelze dokončit: " + kernel::SayError(error));
    }
    std::unique_ptr<lumaro::ShpReader> reader;
    try
    {
        reader = lumaro::ShpReader::OpenFile(path);
    }
    catch (const EShapeFileError& error)
    {
        throw EShapeFileError(std::string(kernel::SayError(error)) + ": " + fileName);
    }
    if (!reader)
        throw EShapeFileError("Soubor SHP nelze přečíst: " + fileName);
    if (const auto disagreement = set.RecordCountDisagreement())
        throw EShapeFileError(*disagreement);
    m_reader = std::move(reader);
    m_projection = lumaro::ReadProjectionOf(path).value_or(lumaro::ShapefileProjection{});
    m_iType = m_reader->Header().GetShapeType();
    m_sType = KindOfShapeType(m_iType);
}

void TShapeFileImport::SetCondition(const std::string& condition)
{
    m_condition = condition;
    m_compiled.reset();
}

std::int32_t TShapeFileImport::GetFileLength() const
{
    return m_reader ? m_reader->Header().GetFileLength() : 0;
}

TBlockRegister* TShapeFileImport::GetRegister()
{
    if (TBlockRegister* known = m_register.Get())
        return known;
    TBlockRegister* found = dunel::FindBlockRegister(m_fileName, kShapeBlockRegisterClassName);
    m_register = found;
    return found;
}

std::string TShapeFileImport::NumberToPropertyName(int number)
{
    return number == 0 ? "FileName" : "Output";
}

void TShapeFileImport::DoIt()
{
    TTool::DoIt();
    if (!Loaded())
        return;
    if (!GetOutput())
        SetOutput(kernel::NewElement<TGeometryElementCollection>());
    else if (!GetOutput()->Is<TEntity>())
        return;
    // The output is asked for anew each time: a handler run while the queue is pumped may have freed it.
    ReadRecords(std::nullopt, [this](TGeometryElement* element) {
        TElement* output = GetOutput();
        if (!output)
        {
            kernel::Free(element);
            return false;
        }
        static_cast<TEntity*>(output)->AddElement(element);
        return true;
    });
    if (TElement* output = GetOutput(); output && output->Is<TRectEntity>())
        static_cast<TRectEntity*>(output)->Update();
}

namespace {

template <class Collection> Collection* NewNamedCollection(const std::string& name)
{
    auto* collection = kernel::NewElement<Collection>();
    collection->SetName(name);
    return collection;
}

} // namespace

TAreaCollection* TShapeFileImport::ReadAreas()
{
    if (!Loaded())
        return nullptr;
    auto* areas = NewNamedCollection<TAreaCollection>(m_fileName);
    ReadRecords(Kind::Area, [areas](TGeometryElement* element) {
        areas->AddAndUpdateRect(element);
        return true;
    });
    return areas;
}

TPolyLineCollection* TShapeFileImport::ReadLines()
{
    if (!Loaded())
        return nullptr;
    auto* lines = NewNamedCollection<TPolyLineCollection>(m_fileName);
    ReadRecords(Kind::Line, [lines](TGeometryElement* element) {
        lines->AddAndUpdateRect(element);
        return true;
    });
    return lines;
}

TPointCollection* TShapeFileImport::ReadPoints()
{
    if (!Loaded())
        return nullptr;
    auto* points = NewNamedCollection<TPointCollection>(m_fileName);
    ReadRecords(Kind::Point, [points](TGeometryElement* element) {
        points->AddAndUpdateRect(element);
        return true;
    });
    return points;
}

void TShapeFileImport::ReadRecords(std::optional<Kind> only, const std::function<bool(TGeometryElement*)>& add)
{
    m_notes.clear();
    SetError(0);
    if (m_projection.system == lumaro::ShapefileSystem::Other)
    {
        SetError(1);
        // Placed as if its numbers were the map's metres, such a layer would lie far from the map and be wrong
        // in every measure taken of it.
        const std::string name = m_projection.name.empty() ? "nečitelný popis v souboru .prj" : m_projection.name;
        const std::string why = m_projection.reason.empty()
                                    ? "není S-JTSK ani WGS 84 a program jej neumí převést do S-JTSK"
                                    : m_projection.reason;
        platform::Notify().ShowError("Vrstvu " + m_fileName + " nelze načíst: souřadnicový systém „" + name + "“ " +
                                     why + ".");
        return;
    }
    platform::BusyCursor busy;
    const std::int32_t fileLength = GetFileLength();
    const std::string lengthText = std::to_string(fileLength);
    StartProgress("SHP import: " + m_fileName, 0, fileLength);
    const std::size_t step = std::max<std::size_t>(std::size_t(std::max(fileLength, 0)) / 100, 1);
    std::size_t next = 0;
    // One compilation per reading, so a broken condition is reported once.
    m_compiled = std::make_unique<dunel::ReadCondition>(m_condition);
    m_reader->Seek(TShpFileHeader::kSize);
    std::map<std::int32_t, int> skippedTypes;
    int records = 0;
    int added = 0;
    m_droppedZ = 0;
    m_droppedM = 0;
    m_outsideConversion = 0;
    m_emptyShapes = 0;
    m_brokenShapes = 0;
    try
    {
        while (m_reader->Next(m_current))
        {
            ++records;
            if (const std::int32_t type = m_current.header.GetShapeType(); !IsReadType(type))
                ++skippedTypes[type];
            const std::size_t position = m_current.offset + TShpFileRecHeader::kSize;
            if (position >= next)
            {
                SetProgress(std::int32_t(position));
                SetProgressText("Čtení: " + m_fileName + "; " + std::to_string(position) + "(" + lengthText + ")");
                kernel::PumpMessages();
                next = position + step;
            }
#ifdef QUORDA_TEST_SWITCHES
            if (DroppedForTests(m_fileName, m_current.header.GetRecNo()))
            {
                SkipNextRec();
                continue;
            }
#endif
            TGeometryElement* element = ReadCurrent(only);
            if (element)
                CountBeyondXY();
            if (element && m_asDunel)
                element = HandOverAsDunel(static_cast<TSHPFileElement*>(element));
            if (element && !add(element))
                break;
            if (element)
                ++added;
            SkipNextRec();
        }
    }
    catch (const std::exception& error)
    {
        // What was read stays, but the layer is not the file's: the reading answers an error, and the message names
        // the file, the codec's text the record, and says how much of the layer there is.
        SetError(1);
        platform::Notify().ShowError(std::string(kernel::SayError(error)) + ": " + m_fileName +
                                     ". Vrstva je neúplná: načteno prvků " + std::to_string(added) +
                                     " ze záznamů před ním.");
    }
    // A condition that does not compile let nothing through: no empty layer passes for the file's.
    if (m_compiled && m_compiled->Broken())
        SetError(1);
    ReportUnread(skippedTypes, records, added);
    if (added > 0)
        ReportNumbersNotRead();
    EndProgress();
}

void TShapeFileImport::ReportNumbersNotRead()
{
    platform::db::NumbersNotRead numbers;
    std::string path;
    try
    {
        platform::db::Table table;
        table.SetTableName(kernel::ChangeFileExt(m_fileName, ".DBF"));
        table.SetTableType(platform::db::TableType::ttDBase);
        table.SetReadOnly(true);
        if (!table.Exists())
            return;
        path = table.FilePath();
        table.Open();
        numbers = table.FindNumbersNotRead();
    }
    catch (const std::exception&)
    {
        // A table that does not open gives the elements no attributes at all, as it always has; its numbers are no
        // question then.
        return;
    }
    if (numbers.count == 0)
        return;
    SetError(1);
    const std::string text = platform::db::DescribeNumbersNotRead(path, numbers);
    ReportProtocol(text);
    platform::Notify().ShowWarning(text + ". Vrstva " + m_fileName + " je načtena, tyto hodnoty jsou v ní prázdné.");
}

void TShapeFileImport::CountBeyondXY()
{
    const std::int32_t type = m_current.header.GetShapeType();
    const bool point = KindOfShapeType(type) == "P";
    const lumaro::ShpBeyondXY beyond = lumaro::BeyondXY(type, m_current.content, point ? 0 : m_poly.parts.size(),
                                                        point ? 1 : m_poly.points.size());
    m_droppedZ += beyond.z ? 1 : 0;
    m_droppedM += beyond.m ? 1 : 0;
}

void TShapeFileImport::ReportUnread(const std::map<std::int32_t, int>& skippedTypes, int records, int added)
{
    std::string typeNames;
    std::vector<std::string> losses;
    for (const auto& [type, count] : skippedTypes)
    {
        const std::string name = ShapeTypeName(type) + " (" + std::to_string(type) + ")";
        if (type == lumaro::shpNull)
        {
            // A record without a shape has its row in the table: the row is what the user loses.
            ReportProtocol("Soubor " + m_fileName + ": záznamy bez tvaru (Null) vynechány i s atributy, záznamů: " +
                           std::to_string(count));
            losses.push_back("záznamy bez tvaru (Null) vynechány i s atributy: " + std::to_string(count));
        }
        else
        {
            ReportProtocol("Soubor " + m_fileName + ": záznamy typu " + name +
                           " se nenačítají, vynecháno záznamů: " + std::to_string(count));
            losses.push_back("záznamy typu " + name + " se nenačítají: " + std::to_string(count));
        }
        typeNames += (typeNames.empty() ? "" : ", ") + name;
    }
    if (m_emptyShapes > 0)
        losses.push_back("záznamy bez tvaru (bez částí a bodů) vynechány i s atributy: " +
                         std::to_string(m_emptyShapes));
    if (m_brokenShapes > 0)
    {
        // A record whose shape is broken held something the map now lacks: the layer is not the file's.
        SetError(1);
        losses.push_back("záznamy s poškozeným tvarem vynechány i s atributy: " + std::to_string(m_brokenShapes));
    }
    // A main file without its table gives shapes without the user's values: said, as a table's missing rows are.
    if (added > 0 && !platform::FindCaseInsensitive(kernel::ChangeFileExt(m_fileName, ".dbf")))
        losses.push_back("chybí tabulka .dbf, prvky jsou bez atributů: " + std::to_string(added));
    // The map holds X and Y only: heights and measures of what was read do not come along.
    if (m_droppedZ > 0)
        losses.push_back("souřadnice Z vynechány u záznamů: " + std::to_string(m_droppedZ));
    if (m_droppedM > 0)
        losses.push_back("míry M vynechány u záznamů: " + std::to_string(m_droppedM));
    if (m_outsideConversion > 0)
        losses.push_back("záznamy mimo oblast převodu WGS 84 → S-JTSK vynechány: " +
                         std::to_string(m_outsideConversion));
    if (m_projection.system == lumaro::ShapefileSystem::Wgs84 && added > 0)
        m_notes = "vrstva " + m_fileName + " převedena z WGS 84 do S-JTSK";
    if (m_projection.system == lumaro::ShapefileSystem::SJtskSouthWest && added > 0)
    {
        m_notes = "vrstva " + m_fileName + " převedena z kladných souřadnic S-JTSK („" + m_projection.name +
                  "“, osy jih a západ) do S-JTSK East North";
        ReportProtocol("Soubor " + m_fileName + ": " + m_notes);
    }
    // A condition that chose none of the records is the user's choice, not a file the import cannot use.
    if (added > 0 || records == 0 || !m_condition.empty())
    {
        if (!losses.empty())
        {
            std::string lost;
            for (const std::string& loss : losses)
                lost += (lost.empty() ? "" : "; ") + loss;
            platform::Notify().ShowWarning("Ze souboru " + m_fileName + " nebylo načteno vše: " + lost);
            // The status line names the loss too, so that a line of layers read does not pass for the whole file.
            m_notes += (m_notes.empty() ? "" : "; ") +
                       ("ze souboru " + kernel::ExtractFileName(m_fileName) + " nebylo načteno vše (" + lost + ")");
        }
        return;
    }
    std::string text =
        "Ze souboru " + m_fileName + " nebyl načten žádný prvek (záznamů: " + std::to_string(records) + ")";
    if (!typeNames.empty())
        text += "; typy záznamů, které se nenačítají: " + typeNames;
    platform::Notify().ShowInformation(text);
}

TGeometryElement* TShapeFileImport::ReadCurrent(std::optional<Kind> only)
{
    const std::int32_t recNo = m_current.header.GetRecNo();
    const std::int32_t type = m_current.header.GetShapeType();
    const auto wanted = [only](Kind kind) { return !only || *only == kind; };
    try
    {
        switch (type)
        {
        case lumaro::shpPolygon:
        case lumaro::shpPolygonZ:
        case lumaro::shpPolygonM:
            return wanted(Kind::Area) ? ReadArea(recNo, type) : nullptr;
        case lumaro::shpPolyLine:
        case lumaro::shpPolyLineZ:
        case lumaro::shpPolyLineM:
            return wanted(Kind::Line) ? ReadLine(recNo, type) : nullptr;
        case lumaro::shpPoint:
        case lumaro::shpPointZ:
        case lumaro::shpPointM:
            return wanted(Kind::Point) ? ReadPoint(recNo, type) : nullptr;
        default:
            return nullptr;
        }
    }
    catch (const EShapeFileError& error)
    {
        ReportProtocol("Záznam " + std::to_string(recNo) + " souboru " + m_fileName +
                       " vynechán: " + kernel::SayError(error));
        ++m_brokenShapes;
        return nullptr;
    }
}

bool TShapeFileImport::ConvertToMap(lumaro::ShpPolyContent& poly, bool rings)
{
    if (m_projection.system == lumaro::ShapefileSystem::SJtsk)
        return true;
    for (TShpPointRec& point : poly.points)
    {
        double x = 0, y = 0;
        if (!PointToMap(point.GetX(), point.GetY(), x, y))
            return false;
        point.SetX(x);
        point.SetY(y);
    }
    if (m_projection.system == lumaro::ShapefileSystem::SJtskSouthWest && rings)
    {
        // Turning the axes mirrors the plane, and with it each ring's direction, by which outer rings and holes are
        // told apart: each ring goes back the other way. Parts that do not fit the points are left to the builder.
        for (std::size_t i = 0; i < poly.parts.size(); ++i)
        {
            const std::int64_t begin = poly.parts[i];
            const std::int64_t end = i + 1 < poly.parts.size() ? poly.parts[i + 1] : std::int64_t(poly.points.size());
            if (begin >= 0 && begin <= end && end <= std::int64_t(poly.points.size()))
                std::reverse(poly.points.begin() + begin, poly.points.begin() + end);
        }
    }
    return true;
}

bool TShapeFileImport::PointToMap(double fileX, double fileY, double& x, double& y)
{
    switch (m_projection.system)
    {
    case lumaro::ShapefileSystem::SJtskSouthWest:
        // The positive form holds the southing as X and the westing as Y; the map's east is the negated westing.
        x = -fileY;
        y = -fileX;
        return true;
    case lumaro::ShapefileSystem::Wgs84:
        if (Wgs84ToMap(fileX, fileY, x, y))
            return true;
        ++m_outsideConversion;
        return false;
    default:
        x = fileX;
        y = fileY;
        return true;
    }
}

bool TShapeFileImport::WithoutShape(const lumaro::ShpPolyContent& poly)
{
    if (!poly.parts.empty() || !poly.points.empty())
        return false;
    // Nothing to draw, as a Null record: its row is what the user loses, and it is told as such.
    ++m_emptyShapes;
    return true;
}

TGeometryElement* TShapeFileImport::ReadArea(std::int32_t recNo, std::int32_t shapeType)
{
    lumaro::ReadPolyContent(m_current.content, m_poly);
    if (WithoutShape(m_poly) || !ConvertToMap(m_poly, true))
        return nullptr;
    TAreaElement* area = lumaro::BuildArea(m_poly);
    if (!area)
    {
        ReportProtocol("Záznam " + std::to_string(recNo) + " souboru " + m_fileName +
                       " vynechán: žádný jeho kruh nemá aspoň čtyři body");
        ++m_brokenShapes;
        return nullptr;
    }
    return Finish(kernel::NewElement<TSHPAreaElement>(), area, recNo, shapeType,
                  lumaro::DefaultImportedStyle(lumaro::ImportedShape::Area));
}

TGeometryElement* TShapeFileImport::ReadLine(std::int32_t recNo, std::int32_t shapeType)
{
    lumaro::ReadPolyContent(m_current.content, m_poly);
    if (WithoutShape(m_poly) || !ConvertToMap(m_poly, false))
        return nullptr;
    TPolyLineElement* line = lumaro::BuildLine(m_poly);
    if (!line)
    {
        ReportProtocol("Záznam " + std::to_string(recNo) + " souboru " + m_fileName +
                       " vynechán: žádná jeho část nemá aspoň dva body");
        ++m_brokenShapes;
        return nullptr;
    }
    return Finish(kernel::NewElement<TSHPLineElement>(), line, recNo, shapeType,
                  lumaro::DefaultImportedStyle(lumaro::ImportedShape::Line));
}

TGeometryElement* TShapeFileImport::ReadPoint(std::int32_t recNo, std::int32_t shapeType)
{
    const TShpPointRec point = lumaro::ReadPointContent(m_current.content);
    double x = 0, y = 0;
    if (!PointToMap(point.GetX(), point.GetY(), x, y))
        return nullptr;
    auto* geometry = kernel::NewElement<TPointElement>();
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    return Finish(kernel::NewElement<TSHPPointElement>(), geometry, recNo, shapeType,
                  lumaro::DefaultImportedStyle(lumaro::ImportedShape::Point));
}

TGeometryElement* TShapeFileImport::Finish(TSHPFileElement* element, TGeometry* geometry, std::int32_t recNo,
                                           std::int32_t shapeType, const lumaro::ImportedStyle& style)
{
    element->SetRecNo(recNo);
    element->SetShapeType(shapeType);
    element->SetBarva(style.barva);
    element->SetZnacka(style.znacka);
    element->SetGeometry(geometry);
    // Every attribute read asks the element's run-time properties first; they are looked up now, while its child
    // list is in the cache, and the answer holds until its children change.
    element->GetProperties();
    if (TBlockRegister* blockRegister = GetRegister())
        blockRegister->RegisterObject(element);
    if (ConditionIsTrue(element))
        return element;
    kernel::Free(element);
    return nullptr;
}

void TShapeFileImport::SkipNextRec()
{
    if (m_reader)
        m_reader->Seek(m_current.offset + 8 + m_current.content.size() + 4);
}

bool TShapeFileImport::ConditionIsTrue(TElement* element)
{
    if (!m_compiled)
        m_compiled = std::make_unique<dunel::ReadCondition>(m_condition);
    return m_compiled->IsTrue(element, [this](const std::string& text) { ReportProtocol(text); });
}

void TShapeFileImport::ReportProtocol(const std::string& text)
{
    PostTextMsg(tm_Protocol, text);
}

// --- TSHPAttributeLink ---

TSHPFileElement* TSHPAttributeLink::GetSource() const
{
    return m_source.Get();
}

void TSHPAttributeLink::SetSource(TSHPFileElement* source)
{
    m_source = source;
}

bool TSHPAttributeLink::HasPropertyByName(const std::string& name)
{
    TSHPFileElement* source = m_source.Get();
    return source && source->HasPropertyByName(name);
}

std::string TSHPAttributeLink::GetPropertyStringByName(const std::string& name)
{
    TSHPFileElement* source = m_source.Get();
    return source ? source->GetPropertyStringByName(name) : std::string();
}

void TSHPAttributeLink::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (TSHPFileElement* source = m_source.Get())
        source->SetPropertyStringByName(name, text);
}

std::int32_t TSHPAttributeLink::GetPropertyLongIntByName(const std::string& name)
{
    TSHPFileElement* source = m_source.Get();
    return source ? source->GetPropertyLongIntByName(name) : 0;
}

bool TSHPAttributeLink::GetPropertyBooleanByName(const std::string& name)
{
    TSHPFileElement* source = m_source.Get();
    return source && source->GetPropertyBooleanByName(name);
}
