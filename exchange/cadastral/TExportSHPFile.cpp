#include "exchange/cadastral/TExportSHPFile.h"

#include "dunel/FieldDefinitions.h"
#include "graphics/ColorNumbers.h"
#include "exchange/cadastral/ShapefileWriter.h"
#include "kernel/CodePage.h"
#include "kernel/FileNameParts.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringListElement.h"
#include "kernel/ValueText.h"
#include "kernel/TextFileLines.h"
#include "layers/ShapefileSet.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeAttributes.h"
#include "layers/TShapeDBFTable.h"
#include "platform/Paths.h"
#include "platform/db/DbfStore.h"
#include "platform/db/Table.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using E = TExportSHPFile;
constexpr kernel::PropInfo kExportSHPFileProperties[] = {
    kernel::Property<&E::GetLayer, &E::SetLayer>("Layer"),
    kernel::Property<&E::GetFileName, &E::SetFileName>("FileName"),
    kernel::Property<&E::GetComment, &E::SetComment>("Comment"),
    kernel::Property<&E::GetExportDBF, &E::SetExportDBF>("ExportDBF"),
    kernel::Property<&E::GetSourceFields, &E::SetSourceFields>("SourceFields"),
    kernel::Property<&E::GetCRTFileName, &E::SetCRTFileName>("CRTFileName"),
    kernel::WriteOnly<&E::SetNextFieldDef>("NextFieldDef"),
    kernel::ReadOnly<&E::GetTransferModel>("TransferModel").NotStored(),
};

namespace fs = std::filesystem;

/// The code page the table layer writes texts in, as a code-page file names it for other readers.
constexpr const char* kCodePageName = "1250";

/// The name a code-page file gives a code page, as other programs and the table layer read it.
std::string CpgNameOf(platform::CodePage codePage)
{
    using platform::CodePage;
    switch (codePage)
    {
    case CodePage::Utf8: return "UTF-8";
    case CodePage::Windows1251: return "1251";
    case CodePage::Windows1252: return "1252";
    case CodePage::Iso8859_1: return "ISO-8859-1";
    case CodePage::Iso8859_2: return "ISO-8859-2";
    case CodePage::Cp437: return "437";
    case CodePage::Cp850: return "850";
    case CodePage::Cp852: return "852";
    case CodePage::Cp866: return "866";
    default: return kCodePageName;
    }
}

bool SameName(const std::string& a, const std::string& b)
{
    return kernel::AsciiUpperCase(a) == kernel::AsciiUpperCase(b);
}

bool Names(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& each) { return SameName(each, name); });
}

/// The coordinate system of every map of the program, S-JTSK in the Křovák projection (EPSG:5514), as the .prj of
/// a shapefile names it so that other programs place the layer.
constexpr const char* kSJtskPrj =
    "PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\",DATUM[\"D_S_JTSK\","
    "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],"
    "PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Azimuth\",30.28813975277778],"
    "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_Center\",49.5],"
    "PARAMETER[\"X_Scale\",-1.0],PARAMETER[\"Y_Scale\",1.0],PARAMETER[\"XY_Plane_Rotation\",90.0],"
    "UNIT[\"Meter\",1.0]]";

/// A value that does not fit its numeric field: the export stops with the user's message.
class FieldTooNarrow : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

bool IsNumeric(platform::db::FieldType type)
{
    using platform::db::FieldType;
    return type == FieldType::ftSmallint || type == FieldType::ftInteger || type == FieldType::ftLargeint ||
           type == FieldType::ftFloat || type == FieldType::ftBCD;
}

/// The characters of a text (UTF-8) that the code page lacks and the table writes as "?".
int OutsideCodePage(const std::string& text, platform::CodePage codePage)
{
    if (codePage == platform::CodePage::Utf8)
        return 0;
    const std::string encoded = kernel::ConvertCodePage(text, platform::CodePage::Utf8, codePage);
    const auto questions = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '?'); };
    return static_cast<int>(std::max<std::ptrdiff_t>(questions(encoded) - questions(text), 0));
}

/// How a number is written into a numeric field of that many decimals, as the table writes it.
std::string NumberAsWritten(const std::string& value, int decimals, bool& isNumber)
{
    // from_chars, not strtod: the program's locale may want a decimal comma.
    double number = 0;
    const char* first = value.data();
    const char* last = first + value.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    isNumber = !value.empty() && error == std::errc() && end == last && std::isfinite(number);
    if (!isNumber)
        return value;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 30), number);
    return buffer;
}

/// The file's shape type for a geometry: 1 point, 3 polyline, 5 polygon, 0 for anything else.
std::int32_t ShapeTypeOf(const TGeometry* geometry)
{
    if (dynamic_cast<const TAreaElement*>(geometry))
        return lumaro::shpPolygon;
    if (dynamic_cast<const TPolyLineElement*>(geometry))
        return lumaro::shpPolyLine;
    if (dynamic_cast<const TPointElement*>(geometry))
        return lumaro::shpPoint;
    return lumaro::shpNull;
}

TGeometry* GeometryOf(TElement* element)
{
    auto* geometric = dynamic_cast<TGeometryElement*>(element);
    return geometric ? geometric->GetGeometry() : nullptr;
}

std::vector<cadastral::ShpXY> RingOf(const TPolyElement& chain)
{
    std::vector<cadastral::ShpXY> ring;
    const int count = chain.GetCoordsCount();
    ring.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        ring.push_back({chain.GetX(i), chain.GetY(i)});
    return ring;
}

/**
 * Appends a line to a polyline record: a plain line as one part, a line of several parts (whose pieces are its
 * children) as one part per piece in order, each piece in the direction its flag gives. The vertex numbering of a
 * multi-part line joins each piece's end to the next piece's start, which would make one wrong line of two
 * separate ones.
 */
void AppendLineParts(cadastral::ShpShape& shape, TPolyLineElement& line, bool forward)
{
    auto* multi = dynamic_cast<TMultiPolyLineElement*>(&line);
    if (!multi || multi->ElementsCount() == 0)
    {
        auto ring = RingOf(line);
        if (!forward)
            std::reverse(ring.begin(), ring.end());
        shape.BeginPart();
        shape.points.insert(shape.points.end(), ring.begin(), ring.end());
        return;
    }
    std::vector<std::pair<TPolyLineElement*, bool>> pieces;
    for (int i = 0; i < multi->ElementsCount(); ++i)
        if (auto* piece = dynamic_cast<TPolyLineElement*>(multi->Get(i)))
            pieces.emplace_back(piece, multi->GetOrigin(i) == forward);
    if (!forward)
        std::reverse(pieces.begin(), pieces.end());
    for (const auto& [piece, pieceForward] : pieces)
        if (piece->GetCoordsCount() > 0)
            AppendLineParts(shape, *piece, pieceForward);
}

/// The area of a polygon record as the file holds it, whatever way its rings run: the outer ring's less the holes'.
double PolygonArea(TAreaElement& area)
{
    double result = std::fabs(cadastral::SignedArea(RingOf(area)));
    if (THolesEntity* holes = area.GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<TAreaElement*>(holes->Get(i)))
                result -= std::fabs(cadastral::SignedArea(RingOf(*hole)));
    return result;
}


/// A number as the shortest text that reads back as it, with a decimal point whatever the locale.
/// A colour number as its palette number; text that is no colour number stays as it is.
std::string PaletteNumberText(const std::string& value)
{
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size())
        return value;
    try
    {
        return std::to_string(PaletteNumber(number));
    }
    catch (const std::exception&)
    {
        return value; // outside the colour numbers: written as read, the field's width decides
    }
}

std::string NumberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}


} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportSHPFile, TTool, kExportSHPFileProperties);

TExportSHPFile::TExportSHPFile() = default;
TExportSHPFile::~TExportSHPFile() = default;

TStringListElement* TExportSHPFile::GetTransferModel()
{
    if (!m_transferModel.Get())
    {
        auto* model = kernel::NewElement<TStringListElement>();
        model->SetName("T_Model");
        AddElement(model);
        m_transferModel = model;
    }
    return m_transferModel.Get();
}

TOwnerEntity* TExportSHPFile::GetFieldDefinitions()
{
    if (!m_fieldDefs.Get())
    {
        auto* definitions = kernel::NewElement<TOwnerEntity>();
        definitions->SetName("DBF_Def");
        AddElement(definitions);
        m_fieldDefs = definitions;
    }
    return m_fieldDefs.Get();
}

TGeometryElementCollection* TExportSHPFile::GetExportLayer()
{
    if (!m_exportLayer.Get())
    {
        auto* collection = kernel::NewElement<TGeometryElementCollection>();
        collection->SetName("Export_Layer");
        AddElement(collection);
        m_exportLayer = collection;
    }
    return m_exportLayer.Get();
}

void TExportSHPFile::SetNextFieldDef(const std::string& definition)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    while (true)
    {
        const std::size_t comma = definition.find(',', from);
        items.push_back(kernel::BezVnejsichMezer(definition.substr(from, comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    if (items.size() < 3 || items[0].empty() || items[1].empty())
    {
        platform::Notify().ShowError("Error field definition: " + definition);
        return;
    }
    const int size = items[2].empty() ? 3 : kernel::StringToInteger(items[2]);
    const int decimals = items.size() > 3 ? kernel::StringToInteger(items[3]) : 0;
    auto* field = kernel::NewElement<TFieldDefElement>();
    field->SetField(items[0], static_cast<unsigned char>(items[1][0]), static_cast<std::uint16_t>(std::min(size, 65535)),
                    static_cast<std::uint16_t>(std::min(decimals, 65535)));
    GetFieldDefinitions()->AddElement(field);
}

void TExportSHPFile::DoIt()
{
    TEntity* layer = m_layer.Get();
    if (!layer || layer->ElementsCount() == 0)
    {
        platform::Notify().ShowError(m_comment + " Vrstva pro export není definována nebo je prázdná!");
        return;
    }
    if (m_comment.empty())
        m_comment = "Export SHP";
    const std::int32_t shapeType = ShapeTypeOf(GeometryOf(layer->Get(0)));
    if (shapeType == lumaro::shpNull)
    {
        platform::Notify().ShowError(m_comment + " Vrstva obsahuje elementy neznámého typu!");
        return;
    }
    if (m_fileName.empty())
    {
        platform::Notify().ShowError(m_comment + " Chybí jméno souboru pro export!");
        return;
    }
    StartProgress(m_comment, 0, 0);
    const int skipped = PrepareExportLayer(shapeType);
    if (skipped > 0)
        PostTextMsg(tm_Protocol, m_comment + " Prvků jiného typu, než má soubor, vynecháno: " + std::to_string(skipped));
    WriteFiles(shapeType);
    EndProgress();
}

int TExportSHPFile::PrepareExportLayer(std::int32_t shapeType)
{
    TGeometryElementCollection* collection = GetExportLayer();
    // Each run exports the layer as it is now: records of an earlier run are dropped.
    collection->FreeAll();
    TEntity* layer = m_layer.Get();
    SetProgressText("Příprava vrstvy pro export...");
    SetMaxProgress(layer->ElementsCount() - 1);
    std::int32_t recNo = 1;
    int skipped = 0;
    auto add = [&](TGeometry* geometry, TElement* source) {
        auto* record = kernel::NewElement<TSHPExportElement>();
        record->SetShapeType(shapeType);
        record->SetRecNo(recNo++);
        record->SetGeometry(geometry);
        record->SetExportProperties(source);
        record->SetBarva(9);
        record->SetZnacka(1);
        collection->AddElement(record);
    };
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (i % 50 == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
            if (!m_layer.Get())
                break;
        }
        TElement* element = layer->Get(i);
        TGeometry* geometry = GeometryOf(element);
        if (!geometry)
            continue;
        if (ShapeTypeOf(geometry) != shapeType)
        {
            ++skipped;
            continue;
        }
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
        {
            for (int part = 0; part < multi->ElementsCount(); ++part)
                if (TAreaElement* area = multi->GetAreaElement(part))
                    add(area, element);
        }
        else if (auto* pieced = dynamic_cast<TPolyLineAreaElement*>(geometry))
            add(pieced->CreateAreaElement(), element);
        else
            add(geometry, element);
    }
    return skipped;
}

void TExportSHPFile::GatherShape(TSHPExportElement& element, std::int32_t shapeType, cadastral::ShpShape& shape)
{
    shape.Clear();
    TGeometry* geometry = element.GetGeometry();
    if (shapeType == lumaro::shpPoint)
    {
        shape.BeginPart();
        shape.points.push_back({geometry->GetRefX(), geometry->GetRefY()});
    }
    else if (shapeType == lumaro::shpPolyLine)
        AppendLineParts(shape, static_cast<TPolyLineElement&>(*geometry), true);
    else
    {
        auto& area = static_cast<TAreaElement&>(*geometry);
        cadastral::AppendOrientedRing(shape, RingOf(area), true);
        if (THolesEntity* holes = area.GetHoles())
            for (int i = 0; i < holes->ElementsCount(); ++i)
                if (auto* hole = dynamic_cast<TAreaElement*>(holes->Get(i)))
                    cadastral::AppendOrientedRing(shape, RingOf(*hole), false);
    }
}

bool TExportSHPFile::FindSourceTable(TOwnerEntity& fields)
{
    TGeometryElementCollection* records = GetExportLayer();
    for (int i = 0; i < records->ElementsCount(); ++i)
    {
        auto* record = dynamic_cast<TSHPExportElement*>(records->Get(i));
        TSHPFileElement* shape = record ? lumaro::ShapeObjectOf(record->GetExportProperties()) : nullptr;
        // The block register is named by the shapefile; its table sits beside it.
        if (!shape || shape->GetBlockName().empty())
            continue;
        const std::string dbf = kernel::ResolveStoredPath(kernel::ChangeFileExt(shape->GetBlockName(), ".DBF"));
        bool ok = false;
        FieldDefinitions source = NactiDefiniciZDBF(dbf, ok);
        if (!ok)
            continue;
        for (int k = 0; k < source->ElementsCount(); ++k)
            if (auto* field = dynamic_cast<TFieldDefElement*>(source->Get(k)))
            {
                // A float field is a number of the same width and decimals to every reader.
                const char32_t type = field->GetDbType() == U'F' ? U'N' : field->GetDbType();
                auto* copy = kernel::NewElement<TFieldDefElement>();
                copy->SetField(field->GetName(), type, field->GetDbSize(), field->GetDbDecimal());
                fields.AddElement(copy);
                m_sourceFieldNames.push_back(field->GetName());
            }
        // The code page file says more than the table's language byte, as for every reader of the table.
        std::optional<platform::CodePage> codePage;
        std::string cpgName;
        if (const auto cpg = platform::FindCaseInsensitive(fs::path(dbf).replace_extension(".cpg").string()))
            if (const auto text = kernel::ReadFileBytes(*cpg); text && text->size() <= 256)
            {
                codePage = platform::db::dbf::CodePageOfCpg(*text);
                cpgName = *text; // the user's own words go along
            }
        if (!codePage)
        {
            platform::db::dbf::Header header;
            if (const auto bytes = kernel::ReadFileBytes(dbf); bytes && bytes->size() > 29)
                header.languageDriver = static_cast<std::uint8_t>((*bytes)[29]);
            codePage = header.TextCodePage();
            cpgName = CpgNameOf(*codePage);
        }
        m_textCodePage = *codePage;
        m_codePageName = cpgName;
        return true;
    }
    return false;
}

TShapeDBFTable* TExportSHPFile::CreateTable(const std::string& scratchDbf, TOwnerEntity& sourceFields)
{
    bool created = false;
    if (sourceFields.ElementsCount() > 0)
    {
        // The source's fields first, then those of the template or the definitions that it does not have.
        bool ok = false;
        FieldDefinitions fromTemplate;
        if (!m_crtFileName.empty())
            fromTemplate = NactiDefiniciZeSouboru(kernel::GetAbsolutePath(m_crtFileName), ok);
        TEntity* own = fromTemplate ? static_cast<TEntity*>(fromTemplate.get()) : GetFieldDefinitions();
        for (int i = 0; i < own->ElementsCount(); ++i)
            if (auto* field = dynamic_cast<TFieldDefElement*>(own->Get(i)); field && !Names(m_sourceFieldNames, field->GetName()))
            {
                auto* copy = kernel::NewElement<TFieldDefElement>();
                copy->SetField(field->GetName(), field->GetDbType(), field->GetDbSize(), field->GetDbDecimal());
                sourceFields.AddElement(copy);
            }
        created = ::CreateTable(scratchDbf, &sourceFields);
    }
    else if (!m_crtFileName.empty())
        VytvorDBFDle(kernel::GetAbsolutePath(m_crtFileName), scratchDbf, created);
    else if (GetFieldDefinitions()->ElementsCount() == 0)
        platform::Notify().ShowError("Pro tvorbu DBF Nutno zadat CRT nebo man.definici!");
    else
        created = ::CreateTable(scratchDbf, GetFieldDefinitions());
    if (!created)
        return nullptr;
    auto* table = kernel::NewElement<TShapeDBFTable>();
    AddElement(table);
    if (!table->OpenForAppend(scratchDbf))
    {
        FreeElement(table);
        return nullptr;
    }
    return table;
}

void TExportSHPFile::WriteRow(TShapeDBFTable& table, TSHPExportElement& element)
{
    table.AppendRow();
    TStringListElement* model = GetTransferModel();
    platform::db::Table* fields = table.GetTable();
    // The row the element was read with, field by field; the transfer model does not write over it.
    if (!m_sourceFieldNames.empty())
        for (const auto& [name, value] : lumaro::ShapeAttributes(element.GetExportProperties()))
            if (Names(m_sourceFieldNames, name))
            {
                platform::db::Field* target = fields ? fields->FindField(name) : nullptr;
                if (target && !IsNumeric(target->DataType()))
                    m_outsideCodePage += OutsideCodePage(value, m_textCodePage);
                table.SetFieldAsString(name, value);
            }
    for (int i = 0; i < model->Count(); ++i)
    {
        const std::string source = model->GetNameAtIndex(i);
        const std::string field = model->GetString(i);
        if (Names(m_sourceFieldNames, field))
            continue;
        TElement* properties = element.GetExportProperties() ? element.GetExportProperties() : &element;
        std::string value;
        if (kernel::AsciiUpperCase(source) == "RECNO")
            value = std::to_string(element.GetRecNo());
        else if (kernel::AsciiUpperCase(source) == "G_AREA" && dynamic_cast<TAreaElement*>(element.GetGeometry()))
            value = NumberText(PolygonArea(static_cast<TAreaElement&>(*element.GetGeometry())));
        else if (source.size() > 2 && kernel::AsciiUpperCase(source.substr(0, 2)) == "G_")
            value = element.GetGeometry()->GetPropertyStringByName(source.substr(2));
        else
        {
            value = properties->GetPropertyStringByName(source);
            // An element without a name answers its class's name, which means nothing in the file.
            if (kernel::AsciiUpperCase(source) == "NAME" && value == properties->ClassName())
                value.clear();
            // Other programs know the colour by its palette number; a packed colour code means nothing there.
            if (kernel::AsciiUpperCase(source) == "BARVA")
                value = PaletteNumberText(value);
        }
        platform::db::Field* target = fields ? fields->FindField(field) : nullptr;
        if (target && IsNumeric(target->DataType()))
        {
            bool isNumber = false;
            const std::string written = NumberAsWritten(value, target->Def().precision, isNumber);
            if (isNumber && static_cast<int>(written.size()) > target->Size())
            {
                const std::string name = properties->GetName() == properties->ClassName() ? "" : properties->GetName();
                throw FieldTooNarrow("Hodnota " + value + " se nevejde do pole " + target->FieldName() + " (" +
                                     std::to_string(target->Size()) + " znaků) vrstvy " + m_layer.Get()->GetName() +
                                     ": prvek " + (name.empty() ? "bez jména" : name) + ", záznam " +
                                     std::to_string(element.GetRecNo()) +
                                     ". Export neproběhl, dřívější soubory zůstaly beze změny.");
            }
        }
        else if (target)
            m_outsideCodePage += OutsideCodePage(value, m_textCodePage);
        table.SetFieldAsString(field, value);
    }
    table.PostRow();
}

bool TExportSHPFile::WriteFiles(std::int32_t shapeType)
{
    fs::path target(m_fileName);
    if (target.has_parent_path())
    {
        std::error_code failed;
        fs::create_directories(target.parent_path(), failed);
    }
    target.replace_extension(".shp");
    m_fileName = target.string();
    const lumaro::ShapefileSet set(m_fileName);
    m_outsideCodePage = 0;
    m_textCodePage = platform::CodePage::Windows1250;
    m_codePageName = kCodePageName;
    m_sourceFieldNames.clear();

    TShapeDBFTable* table = nullptr;
    try
    {
        // An export of this set that a kill or a power cut ended is finished or undone first.
        switch (set.FinishInterrupted())
        {
        case lumaro::ShapefileSet::Interrupted::Undone:
            PostTextMsg(tm_Protocol, m_comment + " Nedokončený dřívější export do " + m_fileName + " byl odstraněn");
            break;
        case lumaro::ShapefileSet::Interrupted::Finished:
            PostTextMsg(tm_Protocol, m_comment + " Přerušený dřívější export do " + m_fileName + " byl dokončen");
            break;
        case lumaro::ShapefileSet::Interrupted::None: break;
        }
        std::vector<std::string> written{".shp", ".shx", ".prj"};
        {
            std::ofstream projection(set.ScratchPath(".prj"), std::ios::binary | std::ios::trunc);
            projection << kSJtskPrj;
            projection.close();
            if (!projection)
                throw cadastral::ShapefileWriteError("Soubor " + set.ScratchPath(".prj") + " nelze vytvořit");
        }
        if (m_exportDbf)
        {
            const FieldDefinitions sourceFields = kernel::MakeElement<TOwnerEntity>();
            if (m_sourceFields)
                FindSourceTable(*sourceFields);
            // The table layer writes the texts in the code page this file names.
            std::ofstream codePage(set.ScratchPath(".cpg"), std::ios::binary | std::ios::trunc);
            codePage << m_codePageName;
            codePage.close();
            if (!codePage)
                throw cadastral::ShapefileWriteError("Soubor " + set.ScratchPath(".cpg") + " nelze vytvořit");
            table = CreateTable(set.ScratchPath(".dbf"), *sourceFields);
        }
        cadastral::ShapefileWriter writer(set.ScratchPath(".shp"), set.ScratchPath(".shx"), shapeType);
        TGeometryElementCollection* collection = GetExportLayer();
        SetProgress(0);
        SetMaxProgress(collection->ElementsCount() - 1);
        const char* kind = shapeType == lumaro::shpPolyLine ? "ARCů" : shapeType == lumaro::shpPolygon ? "POLYGONů" : "čehosi";
        SetProgressText(std::string("Export ") + kind + " do souboru " + m_fileName);
        cadastral::ShpShape shape;
        for (int i = 0; i < collection->ElementsCount(); ++i)
        {
            SetProgress(i);
            if (i % 50 == 0)
                kernel::PumpMessages();
            auto* record = dynamic_cast<TSHPExportElement*>(collection->Get(i));
            if (!record || !record->GetGeometry())
                continue;
            GatherShape(*record, shapeType, shape);
            writer.Write(record->GetRecNo(), shape);
            if (table)
                WriteRow(*table, *record);
        }
        writer.Finish();
        if (table)
        {
            FreeElement(table);
            table = nullptr;
        }
        std::error_code ignored;
        if (m_exportDbf && fs::exists(set.ScratchPath(".dbf"), ignored))
        {
            written.push_back(".dbf");
            written.push_back(".cpg");
        }
        set.Replace(written);
    }
    catch (const FieldTooNarrow& error)
    {
        if (table)
            FreeElement(table);
        set.Discard();
        platform::Notify().ShowError(m_comment + " " + error.what());
        return false;
    }
    catch (const std::exception& error)
    {
        if (table)
            FreeElement(table);
        set.Discard();
        platform::Notify().ShowError(m_comment + " Export do souboru " + m_fileName + " se nezdařil: " + error.what());
        return false;
    }
    if (m_outsideCodePage > 0)
        platform::Notify().ShowWarning(m_comment + " Znaků, které kódová stránka " +
                                       (m_textCodePage == platform::CodePage::Windows1250 ? std::string("Windows-1250")
                                                                                          : m_codePageName) +
                                       " nemá a tabulka " +
                                       fs::path(m_fileName).replace_extension(".dbf").string() +
                                       " je má jako „?“: " + std::to_string(m_outsideCodePage));
    return true;
}
