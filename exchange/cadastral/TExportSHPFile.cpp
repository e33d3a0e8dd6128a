#include "exchange/cadastral/TExportSHPFile.h"

#include "dunel/FieldDefinitions.h"
#include "exchange/cadastral/ShapefileWriter.h"
#include "graphics/ColorNumbers.h"
#include "kernel/CodePage.h"
#include "kernel/ErrorSentence.h"
#include "kernel/FileNameParts.h"
#include "kernel/LookupMarker.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "kernel/ValueText.h"
#include "layers/ShapefileProjection.h"
#include "layers/ShapefileSet.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeAttributes.h"
#include "layers/TShapeDBFTable.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/db/DbfStore.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using E = TExportSHPFile;

std::span<const std::uint8_t> AsByteSpan(const std::string& text)
{
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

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

/// An area's outer ring (clockwise) and its holes (counter-clockwise) as parts of a polygon record.
void AppendAreaRings(cadastral::ShpShape& shape, TAreaElement& area)
{
    cadastral::AppendOrientedRing(shape, RingOf(area), true);
    if (THolesEntity* holes = area.GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<TAreaElement*>(holes->Get(i)))
                cadastral::AppendOrientedRing(shape, RingOf(*hole), false);
}

/// The area of a polygon record as the file holds it, whatever way its rings run: the outer rings' less the holes',
/// over every area of a multi-area.
double PolygonArea(TAreaElement& area)
{
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(&area))
    {
        double sum = 0;
        for (int part = 0; part < multi->ElementsCount(); ++part)
            if (TAreaElement* piece = multi->GetAreaElement(part))
                sum += PolygonArea(*piece);
        return sum;
    }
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
    // Every road that writes no file answers 1, so that a caller never counts a box as a file written.
    SetError(1);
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
    if (WriteFiles(shapeType))
        SetError(0);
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
        // A multi-area is one record of all its areas' rings, as the file it may have come from had it.
        if (auto* pieced = dynamic_cast<TPolyLineAreaElement*>(geometry))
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
    else if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int part = 0; part < multi->ElementsCount(); ++part)
            if (TAreaElement* area = multi->GetAreaElement(part))
                AppendAreaRings(shape, *area);
    }
    else
        AppendAreaRings(shape, static_cast<TAreaElement&>(*geometry));
}

bool TExportSHPFile::FindSourceTables(TOwnerEntity& fields)
{
    TGeometryElementCollection* records = GetExportLayer();
    std::vector<std::string> unreadable;
    for (int i = 0; i < records->ElementsCount(); ++i)
    {
        auto* record = dynamic_cast<TSHPExportElement*>(records->Get(i));
        TSHPFileElement* shape = record ? lumaro::ShapeObjectOf(record->GetExportProperties()) : nullptr;
        // The block register is named by the shapefile; its table sits beside it.
        if (!shape || shape->GetBlockName().empty())
            continue;
        const std::string dbf = kernel::ResolveStoredPath(kernel::ChangeFileExt(shape->GetBlockName(), ".DBF"));
        const auto known = [&](const SourceTable& table) { return table.path == dbf; };
        if (std::any_of(m_sources.begin(), m_sources.end(), known) ||
            std::find(unreadable.begin(), unreadable.end(), dbf) != unreadable.end())
            continue;
        bool ok = false;
        FieldDefinitions source = NactiDefiniciZDBF(dbf, ok);
        if (!ok)
        {
            unreadable.push_back(dbf);
            continue;
        }
        SourceTable table;
        table.path = dbf;
        if (auto bytes = kernel::ReadFileBytes(dbf))
            table.bytes = std::move(*bytes);
        // The fields of every file the layer's objects came from, each name once, the first file's first: each
        // object fills those of its own file.
        for (int k = 0; k < source->ElementsCount(); ++k)
            if (auto* field = dynamic_cast<TFieldDefElement*>(source->Get(k)); field && !Names(m_sourceFieldNames, field->GetName()))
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
                table.companion = codePage;
            }
        if (!codePage)
        {
            // The table's own reading decides, so that a UTF-8 table that lost its .cpg goes out as it was read.
            platform::db::dbf::Header header;
            try
            {
                header = platform::db::dbf::ParseHeader(AsByteSpan(table.bytes), table.path);
            }
            catch (const std::exception&)
            {
                if (table.bytes.size() > 29)
                    header.languageDriver = static_cast<std::uint8_t>(table.bytes[29]);
            }
            codePage = header.TextCodePage();
            cpgName = CpgNameOf(*codePage);
        }
        if (m_sources.empty())
        {
            m_textCodePage = *codePage;
            m_codePageName = cpgName;
        }
        else if (*codePage != m_textCodePage)
        {
            // Files of different code pages in one layer: only UTF-8 holds the texts of both.
            m_textCodePage = platform::CodePage::Utf8;
            m_codePageName = "UTF-8";
        }
        m_sources.push_back(std::move(table));
    }
    return !m_sources.empty();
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
        {
            fromTemplate = NactiDefiniciZeSouboru(kernel::GetAbsolutePath(m_crtFileName), ok);
            // A template that gives no field (missing, unreadable, every line bad) must not silently become the
            // definitions of the tool; its bad lines have been said and skipped by the reader.
            if (!ok)
                throw cadastral::ShapefileWriteError("ze souboru " + kernel::GetAbsolutePath(m_crtFileName) +
                                                     " nelze načíst žádnou definici pole");
        }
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
    {
        VytvorDBFDle(kernel::GetAbsolutePath(m_crtFileName), scratchDbf, created);
        if (!created)
            throw cadastral::ShapefileWriteError("tabulku podle definice polí ze souboru " +
                                                 kernel::GetAbsolutePath(m_crtFileName) + " nelze vytvořit");
    }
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

void TExportSHPFile::CheckWidth(platform::db::Field& target, const std::string& value, TSHPExportElement& element,
                                TElement* properties) const
{
    bool isNumber = false;
    const std::string written = NumberAsWritten(value, target.Def().precision, isNumber);
    if (!isNumber || static_cast<int>(written.size()) <= target.Size())
        return;
    const std::string name =
        !properties || properties->GetName() == properties->ClassName() ? "" : properties->GetName();
    throw FieldTooNarrow("Hodnota " + value + " se nevejde do pole " + target.FieldName() + " (" +
                         std::to_string(target.Size()) + " znaků) vrstvy " + m_layer.Get()->GetName() + ": prvek " +
                         (name.empty() ? "bez jména" : name) + ", záznam " + std::to_string(element.GetRecNo()) +
                         ". Export neproběhl, dřívější soubory zůstaly beze změny.");
}

void TExportSHPFile::WriteRow(TShapeDBFTable& table, TSHPExportElement& element)
{
    table.AppendRow();
    TStringListElement* model = GetTransferModel();
    platform::db::Table* fields = table.GetTable();
    // The row the element was read with, field by field; the transfer model does not write over it. The numbers of
    // a row of the source table are copied as text once the table is written.
    const SourceRow sourceRow = SourceRowOf(element);
    m_sourceRows.push_back(sourceRow);
    if (!m_sourceFieldNames.empty())
        for (const auto& [name, value] : lumaro::ShapeAttributes(element.GetExportProperties()))
            if (Names(m_sourceFieldNames, name))
            {
                platform::db::Field* target = fields ? fields->FindField(name) : nullptr;
                const bool numeric = target && IsNumeric(target->DataType());
                if (target && CopiesNumber(sourceRow, name))
                    continue;
                if (target && !numeric)
                    m_outsideCodePage += OutsideCodePage(value, m_textCodePage);
                else if (target)
                    CheckWidth(*target, value, element, element.GetExportProperties());
                table.SetFieldAsString(name, value);
            }
    for (int i = 0; i < model->Count(); ++i)
    {
        const std::string source = model->GetNameAtIndex(i);
        const std::string field = model->GetString(i);
        // An object read from a file has that field's value from its row; any other object gets its own.
        if (Names(m_sourceFieldNames, field) && sourceRow.table >= 0)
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
            // A name looked up for a code its list lacks shows a marker on screen; the table gets no value.
            if (kernel::IsLookupMarker(value))
            {
                value.clear();
                ++m_missingCodes[field];
            }
        }
        platform::db::Field* target = fields ? fields->FindField(field) : nullptr;
        if (target && IsNumeric(target->DataType()))
            CheckWidth(*target, value, element, properties);
        else if (target)
            m_outsideCodePage += OutsideCodePage(value, m_textCodePage);
        table.SetFieldAsString(field, value);
    }
    table.PostRow();
}

TExportSHPFile::SourceRow TExportSHPFile::SourceRowOf(TSHPExportElement& element) const
{
    TSHPFileElement* shape = lumaro::ShapeObjectOf(element.GetExportProperties());
    if (m_sources.empty() || !shape || shape->GetBlockName().empty() || shape->GetRecNo() < 1)
        return {};
    const std::string dbf = kernel::ResolveStoredPath(kernel::ChangeFileExt(shape->GetBlockName(), ".DBF"));
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].path == dbf)
            return {int(i), std::int64_t(shape->GetRecNo()) - 1};
    return {};
}

bool TExportSHPFile::CopiesNumber(const SourceRow& from, const std::string& name) const
{
    if (from.table < 0)
        return false;
    const SourceTable& table = m_sources[std::size_t(from.table)];
    return std::any_of(table.numbers.begin(), table.numbers.end(),
                       [&](const std::string& each) { return SameName(each, name); });
}

void TExportSHPFile::FindCopiedNumbers(const std::string& writtenDbf)
{
    namespace dbf = platform::db::dbf;
    std::optional<std::string> written = kernel::ReadFileBytes(writtenDbf);
    if (!written)
        return;
    // Each table's field names in its own code page: the written one's is the page of its .cpg.
    const dbf::Header target = dbf::ParseHeader(AsByteSpan(*written), writtenDbf, m_textCodePage);
    for (SourceTable& table : m_sources)
    {
        table.numbers.clear();
        if (table.bytes.empty())
            continue;
        const dbf::Header source = dbf::ParseHeader(AsByteSpan(table.bytes), table.path, table.companion);
        // The numeric and date fields the written table has alike, width for width: their text goes over as it
        // stands (a number in all its digits, an empty date as the file wrote it).
        for (const dbf::RawField& to : target.fields)
            if ((to.type == 'N' || to.type == 'D') && Names(m_sourceFieldNames, to.name))
                for (const dbf::RawField& from : source.fields)
                    if ((to.type == 'D' ? from.type == 'D' : from.type == 'N' || from.type == 'F') &&
                        from.length == to.length && SameName(from.name, to.name))
                        table.numbers.push_back(to.name);
    }
}

void TExportSHPFile::CopySourceNumbers(const std::string& writtenDbf)
{
    namespace dbf = platform::db::dbf;
    std::optional<std::string> written = kernel::ReadFileBytes(writtenDbf);
    if (!written)
        throw cadastral::ShapefileWriteError("Soubor " + writtenDbf + " nelze přečíst");
    const dbf::Header target = dbf::ParseHeader(AsByteSpan(*written), writtenDbf, m_textCodePage);
    std::vector<dbf::Header> sources;
    for (const SourceTable& table : m_sources)
        sources.push_back(table.bytes.empty() ? dbf::Header{}
                                              : dbf::ParseHeader(AsByteSpan(table.bytes), table.path, table.companion));
    const std::int64_t rows = std::min<std::int64_t>(target.recordCount, std::int64_t(m_sourceRows.size()));
    bool changed = false;
    for (std::int64_t row = 0; row < rows; ++row)
    {
        const SourceRow& from = m_sourceRows[std::size_t(row)];
        if (from.table < 0)
            continue;
        const SourceTable& table = m_sources[std::size_t(from.table)];
        const dbf::Header& source = sources[std::size_t(from.table)];
        if (from.row < 0 || from.row >= source.recordCount)
            continue;
        const std::size_t fromRecord =
            std::size_t(source.headerSize) + std::size_t(from.row) * std::size_t(source.recordSize);
        const std::size_t toRecord = std::size_t(target.headerSize) + std::size_t(row) * std::size_t(target.recordSize);
        for (const std::string& name : table.numbers)
        {
            const auto matches = [&](const dbf::RawField& field) { return SameName(field.name, name); };
            const auto to = std::find_if(target.fields.begin(), target.fields.end(), matches);
            const auto of = std::find_if(source.fields.begin(), source.fields.end(), matches);
            if (to == target.fields.end() || of == source.fields.end())
                continue;
            written->replace(toRecord + std::size_t(to->offset), std::size_t(to->length), table.bytes,
                             fromRecord + std::size_t(of->offset), std::size_t(of->length));
            changed = true;
        }
    }
    if (!changed)
        return;
    std::ofstream out(writtenDbf, std::ios::binary | std::ios::trunc);
    out.write(written->data(), std::streamsize(written->size()));
    out.close();
    if (!out)
        throw cadastral::ShapefileWriteError("Soubor " + writtenDbf + " nelze zapsat");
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
    m_missingCodes.clear();
    m_textCodePage = platform::CodePage::Windows1250;
    m_codePageName = kCodePageName;
    m_sourceFieldNames.clear();
    m_sources.clear();
    m_sourceRows.clear();

    TShapeDBFTable* table = nullptr;
    // The set is this export's while it writes: another program's export of it waits, and the start of another
    // program does not take this one for an interrupted export.
    const std::optional<lumaro::ShapefileSet::WriterLock> writing = set.TryLockWriter();
    if (!writing)
    {
        platform::Notify().ShowError(m_comment + " Do vrstvy " + m_fileName +
                                     " právě zapisuje jiný program; export zkuste, až skončí.");
        return false;
    }
    // Locks of exports into this folder that ended without removing them go with this write there.
    lumaro::ShapefileSet::RemoveStaleLocksIn(target.parent_path().string());
    try
    {
        // An export of this set that a kill or a power cut ended is finished or undone first.
        switch (set.FinishInterrupted(&*writing))
        {
        case lumaro::ShapefileSet::Interrupted::Undone:
            PostTextMsg(tm_Protocol, m_comment + " Nedokončený dřívější export do " + m_fileName + " byl odstraněn");
            break;
        case lumaro::ShapefileSet::Interrupted::Finished:
            PostTextMsg(tm_Protocol, m_comment + " Přerušený dřívější export do " + m_fileName + " byl dokončen");
            break;
        case lumaro::ShapefileSet::Interrupted::InUse:
        case lumaro::ShapefileSet::Interrupted::None: break;
        }
        std::vector<std::string> written{".shp", ".shx", ".prj"};
        {
            std::ofstream projection(set.ScratchPath(".prj"), std::ios::binary | std::ios::trunc);
            // The map's coordinates are S-JTSK whatever system a layer came in: the import converted or refused others.
            projection << lumaro::kSJtskPrj;
            projection.close();
            if (!projection)
                throw cadastral::ShapefileWriteError("Soubor " + set.ScratchPath(".prj") + " nelze vytvořit");
        }
        if (m_exportDbf)
        {
            const FieldDefinitions sourceFields = kernel::MakeElement<TOwnerEntity>();
            if (m_sourceFields)
                FindSourceTables(*sourceFields);
            // The table layer writes the texts in the code page this file names.
            std::ofstream codePage(set.ScratchPath(".cpg"), std::ios::binary | std::ios::trunc);
            codePage << m_codePageName;
            codePage.close();
            if (!codePage)
                throw cadastral::ShapefileWriteError("Soubor " + set.ScratchPath(".cpg") + " nelze vytvořit");
            table = CreateTable(set.ScratchPath(".dbf"), *sourceFields);
            if (table && !m_sources.empty())
                FindCopiedNumbers(set.ScratchPath(".dbf"));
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
            CopySourceNumbers(set.ScratchPath(".dbf"));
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
        platform::Notify().ShowError(m_comment + " " + kernel::SayError(error));
        return false;
    }
    catch (const std::exception& error)
    {
        if (table)
            FreeElement(table);
        set.Discard();
        platform::Notify().ShowError(m_comment + " Export do souboru " + m_fileName +
                                     " se nezdařil: " + kernel::SayError(error));
        return false;
    }
    if (!m_missingCodes.empty())
    {
        int total = 0;
        std::string which;
        for (const auto& [field, count] : m_missingCodes)
        {
            total += count;
            which += (which.empty() ? "" : ", ") + field + " " + std::to_string(count) + "×";
        }
        const std::string text = m_comment + " V tabulce " + fs::path(m_fileName).replace_extension(".dbf").string() +
                                 " zůstalo prázdných " + std::to_string(total) +
                                 " hodnot, jejichž kód se v číselníku nenašel (" + which + ").";
        PostTextMsg(tm_Protocol, text);
        platform::Notify().ShowWarning(text);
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
