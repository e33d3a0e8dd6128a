/*
 * Reads a whole Dunel block, or one kind of its objects, into collections. Each kind passes
 * through ReadKind, which opens the object reader, hands it this reader's settings and calls a
 * step for every record; the step decides what enters the collection. Areas need more: an island
 * must become a hole in its father, so DejPlochuSPodPlochou first follows the fathers upwards and
 * then finishes the chain from the outermost area inwards. m_areaReader, m_resolvedAreas and
 * m_inCollection are state of the running read, so two reads on one object must not overlap.
 */
#include "dunel/TDunelBlokReader.h"

#include "dunel/TDunelAreaReader.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelBlokInfoReader.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelLinReader.h"
#include "dunel/TDunelObjectReaders.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>
#include <filesystem>
#include <set>
#include <vector>

namespace {

constexpr kernel::PropInfo kDunelBlokReaderProperties[] = {
    kernel::ReadOnly<&TDunelBlokReader::GetCodePage>("CodePage"),
    kernel::Property<&TDunelBlokReader::GetReadAreaAsBoundary, &TDunelBlokReader::SetReadAreaAsBoundary>(
        "ReadAreaAsBoundary"),
};

/// The layer type of a kind and its two protocol texts (the block directory follows each).
struct KindTexts
{
    const char* layerType;
    const char* openFailed;
    const char* readFailed;
};

constexpr KindTexts kPointTexts{"PNT", "Chybný nebo neexistující soubor Bodů -", "Chyba čtení Bodů -"};
constexpr KindTexts kLineTexts{"LIN", "Chybný nebo neexistující soubor Linií -", "Chyba čtení Linií -"};
constexpr KindTexts kLineSymbolTexts{"LINSYM", "Chybný soubor Linií -", "Chyba čtení liniových symbolů -"};
constexpr KindTexts kAreaTexts{"ARE", "Chybný nebo neexistující soubor Ploch -", "Chyba čtení Ploch - "};
constexpr KindTexts kTextTexts{"TXT", "Chybný nebo neexistující soubor Textů -", "Chyba čtení Textů - "};

/// Frees an element that nobody holds any more.
void FreeIfUnowned(TElement* element)
{
    if (element && element->NoOwners())
        kernel::Free(element);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelBlokReader, TDunelReader, kDunelBlokReaderProperties);

// One area on the way from an island up through its fathers, kept for a single call of
// DejPlochuSPodPlochou. The element is a plain pointer: a new one has no safeguard but that
// method's catch until finished is set.
struct TDunelBlokReader::ChainLink
{
    std::int32_t index = 0;
    TPlocha record;
    TDunelAreaElement* element = nullptr;
    bool isNew = false;
    bool finished = false;
    // The father already stands lower in the same chain, so it cannot be finished before this
    // link.
    bool fatherLoops = false;
    // Tells that father holds the result of an earlier call, which may itself be null.
    bool fatherKnown = false;
    TDunelAreaElement* father = nullptr;
};

void TDunelBlokReader::Create(const std::string& blockDirectory)
{
    TDunelReader::Create();
    m_info = kernel::NewElement<TDunelBlokInfoReader>(blockDirectory);
    SetBlockName(blockDirectory);
    // The system belongs to the info reader, so m_info has to stay alive while this reader works;
    // Destroy frees it.
    SetWCS(m_info->GetWCS());
    m_codePage = m_info->GetCodePage();
}

void TDunelBlokReader::Destroy()
{
    kernel::Free(m_info);
    m_info = nullptr;
    TDunelReader::Destroy();
}

void TDunelBlokReader::ReportReadFailure(const std::string& text)
{
    SendProtocolMessage(text + GetBlockName());
}

void TDunelBlokReader::ReportNumbersNotRead(const TGeometryElementCollection& collection)
{
    // A set, because many objects share one kind table and each table should be opened and
    // reported once.
    std::set<std::string> tables;
    for (int i = 0; i < collection.ElementsCount(); ++i)
        if (const auto* element = dynamic_cast<const TDunelElement*>(collection.Get(i)))
            if (std::string name = element->GetDBFName(); !name.empty())
                tables.insert(std::move(name));
    for (const std::string& name : tables)
    {
        platform::db::NumbersNotRead numbers;
        std::string path;
        try
        {
            platform::db::Table table;
            table.SetTableName(name);
            table.SetTableType(platform::db::TableType::ttDBase);
            table.SetReadOnly(true);
            // A kind without a table is normal and gives no message.
            if (!table.Exists())
                continue;
            path = table.FilePath();
            table.Open();
            numbers = table.FindNumbersNotRead();
        }
        catch (const std::exception&)
        {
            // A kind table that does not open gives its objects no attributes, as it always has.
            continue;
        }
        if (numbers.count == 0)
            continue;
        // The objects stay: their geometry is whole, and a blank is what the cell gives them.
        SetError(1);
        const std::string text = platform::db::DescribeNumbersNotRead(path, numbers);
        SendProtocolMessage(text);
        platform::Notify().ShowWarning(text + ". Objekty bloku " + GetBlockName() +
                                       " jsou načteny, tyto hodnoty jsou u nich prázdné.");
    }
}

void TDunelBlokReader::SetReader(TDunelObjectReader& reader)
{
    reader.SetFiltrDruhu(GetFiltrDruhu());
    reader.SetMinSize(GetMinSize());
    reader.SetRectLimits(GetRectLimits());
    ShareConditionWith(reader);
    reader.SetOnNewObject(GetOnNewObject());
    // An override is passed on only when one is set; otherwise the object reader keeps its own
    // value.
    if (BarvaOverride())
        reader.SetBarva(*BarvaOverride());
    if (ZnackaOverride())
        reader.SetZnacka(*ZnackaOverride());
}

void TDunelBlokReader::SetObjectString(TGeometryElementCollection& collection, const std::string& layerType)
{
    // CollectionLayerType and CollectionBlockName split this name at its first blank, so a layer
    // type must not contain one.
    collection.SetName(layerType + " " + GetBlockName());
    // The collections publish neither property; the writes are kept for collections that one day do.
    try
    {
        collection.SetPropertyStringByName("BlockName", GetBlockName());
        collection.SetPropertyStringByName("TYPE", layerType);
    }
    catch (const std::exception&)
    {
    }
}

// Without limits or without geometry everything passes. A point must lie inside the limits,
// borders included, so with X limits 0 to 100 a point at X 100 is kept. A poly element is judged
// by its bounding box through RectInLimits, and other geometry is not limited here.
bool TDunelBlokReader::OKRectLimitsOf(TGeometryElement& element) const
{
    const TRectEntity* limits = GetRectLimits();
    TGeometry* geometry = element.GetGeometry();
    if (!limits || !geometry)
        return true;
    if (geometry->Is<TPointElement>())
    {
        const double x = geometry->GetMinX();
        const double y = geometry->GetMinY();
        return x >= limits->GetMinX() && x <= limits->GetMaxX() && y >= limits->GetMinY() && y <= limits->GetMaxY();
    }
    if (geometry->Is<TPolyElement>())
        return RectInLimits({geometry->GetMinX(), geometry->GetMinY(), geometry->GetMaxX(), geometry->GetMaxY()});
    return true;
}

// Several records can lead to the same element, for instance an area that is also the father of
// later ones. The set of pointers keeps it from being added twice; ReadKind empties it for each
// collection.
void TDunelBlokReader::AddOnce(TGeometryElementCollection& collection, TGeometryElement* element)
{
    if (m_inCollection.insert(element).second)
        collection.AddAndUpdateRect(element);
}

// Null means that the reader could not be opened. A failure during reading ends the loop but still
// returns the collection with what was read before it, so callers must not take a non-null result
// as complete. The step gets the record index as well, because some kinds address records
// directly.
template <class Reader, class Collection, class Step>
Collection* TDunelBlokReader::ReadKind(const char* layerType, const char* openFailed, const char* readFailed,
                                       bool allSettings, std::int32_t firstIndex, Step step)
{
    kernel::ElementPtr<Reader> reader;
    try
    {
        reader.reset(kernel::NewElement<Reader>(GetBlockName(), GetWCS()));
    }
    catch (const std::exception&)
    {
        ReportReadFailure(openFailed);
        return nullptr;
    }
    auto* collection = kernel::NewElement<Collection>();
    if (allSettings)
        SetReader(*reader);
    else
    {
        // Only the kind filter and the rectangle go to the reader here. The condition is not
        // shared, so a step used with this setting has to test it itself, as ReadLineSymbols does.
        reader->SetFiltrDruhu(GetFiltrDruhu());
        reader->SetRectLimits(GetRectLimits());
    }
    SetObjectString(*collection, layerType);
    m_inCollection.clear();
    reader->StartGauge();
    reader->SeekTo(firstIndex);
    try
    {
        for (std::int32_t i = firstIndex; i < reader->GetSize(); ++i)
            step(*reader, *collection, i);
    }
    catch (const std::exception&)
    {
        // Caught outside the loop, so one throwing record ends the reading of this kind, while
        // ReadBlock can still go on to the next.
        ReportReadFailure(readFailed);
    }
    reader->EndGauge();
    ReportNumbersNotRead(*collection);
    // The object reader evaluates the shared condition: one that did not compile is the block's error too.
    if (reader->GetError() != 0)
        SetError(reader->GetError());
    return collection;
}

TPointCollection* TDunelBlokReader::ReadPoints()
{
    return ReadKind<TDunelPointReader, TPointCollection>(
        kPointTexts.layerType, kPointTexts.openFailed, kPointTexts.readFailed, true, 0,
        [this](TDunelPointReader& reader, TPointCollection& collection, std::int32_t) {
            TDunelPointElement* point = reader.ReadPoint();
            if (!point)
                return;
            if (OKRectLimitsOf(*point))
                AddOnce(collection, point);
            else if (point->GetOwnersCount() < 2)
                kernel::Free(point);
        });
}

TPointCollection* TDunelBlokReader::ReadLineSymbols()
{
    return ReadKind<TDunelLinReader, TPointCollection>(
        kLineSymbolTexts.layerType, kLineSymbolTexts.openFailed, kLineSymbolTexts.readFailed, false, 0,
        [this](TDunelLinReader& reader, TPointCollection& collection, std::int32_t) {
            TDunelPointElement* point = reader.ReadLineSymbol();
            if (!point)
                return;
            // A rejected symbol is freed only when nothing holds it, since an owned element may
            // still be in use elsewhere.
            if (OKRectLimitsOf(*point) && ConditionIsTrue(point))
                AddOnce(collection, point);
            else
                FreeIfUnowned(point);
        });
}

TPolyLineCollection* TDunelBlokReader::ReadLines()
{
    return ReadKind<TDunelLinReader, TPolyLineCollection>(
        kLineTexts.layerType, kLineTexts.openFailed, kLineTexts.readFailed, true, 0,
        [this](TDunelLinReader& reader, TPolyLineCollection& collection, std::int32_t) {
            // No test is needed here: the reader carries the limits and the shared condition
            // itself.
            if (TDunelLineElement* line = reader.ReadLin())
                AddOnce(collection, line);
        });
}

TTextCollection* TDunelBlokReader::ReadTexts()
{
    return ReadKind<TDunelTextReader, TTextCollection>(
        kTextTexts.layerType, kTextTexts.openFailed, kTextTexts.readFailed, true, 0,
        [this](TDunelTextReader& reader, TTextCollection& collection, std::int32_t index) {
            // The code page must be set before the first text is read, and the first step is the
            // earliest point where the reader is at hand.
            if (index == 0)
                reader.SetCodePage(m_codePage);
            std::int32_t number = index;
            TDunelTextElement* text = reader.ReadText(number);
            if (!text)
                return;
            if (ConditionIsTrue(text))
                AddOnce(collection, text);
            else
                FreeIfUnowned(text);
        });
}

TAreaCollection* TDunelBlokReader::ReadAreas()
{
    // The map holds plain pointers that are meaningful for one run only, so it is emptied before
    // and after.
    m_resolvedAreas.clear();
    // Reading starts at index 1 because record 0 is not an area.
    TAreaCollection* areas = ReadKind<TDunelAreaReader, TAreaCollection>(
        kAreaTexts.layerType, kAreaTexts.openFailed, kAreaTexts.readFailed, true, 1,
        [this](TDunelAreaReader& reader, TAreaCollection& collection, std::int32_t index) {
            m_areaReader = &reader;
            DejPlochuSPodPlochou(collection, index);
            // Areas are fetched by index and in the order of their fathers, so the gauge is moved
            // by hand, once per record of the loop.
            reader.StepGauge(index);
        });
    // The reader was local to ReadKind and is gone by now.
    m_areaReader = nullptr;
    m_resolvedAreas.clear();
    return areas;
}

// Fills the link with the area of one record, without looking at its father. False covers an index
// outside 1 to size - 1, an irregular record, one outside the limits and a boundary that cannot be
// walked. Filter, condition and event are left to FinishArea.
bool TDunelBlokReader::ResolveAreaAlone(std::int32_t index, ChainLink& link)
{
    TDunelAreaReader& reader = *m_areaReader;
    if (index < 1 || index >= reader.GetSize())
        return false;
    link.index = index;
    link.record = reader.RecordOfArea(index);
    if (!dunel::RegulerniPlocha(link.record) || !OKRectLimits(link.record.Obdelnik, dunel::CoordinateField::AreaExtent))
        return false;
    if (TDunelBlockRegister* blockRegister = GetRegister())
    {
        // An area registered earlier is reused rather than built again, so it keeps the holes it
        // already has. isNew stays false, which tells the later steps not to free it.
        TGeometryElement* known = blockRegister->GetObject('P', link.record.Cislo);
        if (known && known->Is<TDunelAreaElement>())
        {
            link.element = static_cast<TDunelAreaElement*>(known);
            link.isNew = false;
            return true;
        }
    }
    link.element = m_readAreaAsBoundary ? reader.BoundaryArea(link.record) : reader.ReadAreaWithLines(link.record);
    link.isNew = true;
    return link.element != nullptr;
}

// Registers a new area, applies the kind filter and the condition, and adds what passes to the
// collection. Null means rejected. The event is raised only for a new area that passed.
TDunelAreaElement* TDunelBlokReader::FinishArea(TAreaCollection& collection, ChainLink& link)
{
    // Set before anything else, so that after an exception below the catch in DejPlochuSPodPlochou
    // does not touch an element that may already be registered or freed.
    link.finished = true;
    TDunelAreaElement* area = link.element;
    if (link.isNew)
    {
        if (TDunelBlockRegister* blockRegister = GetRegister())
            blockRegister->RegisterObject(area);
        if (!OKDruh('P', area) || !ConditionIsTrue(area))
        {
            kernel::Free(area);
            return nullptr;
        }
        m_areaReader->NewObject(area);
        AddOnce(collection, area);
        return area;
    }
    // A reused area is held by the register, so a rejected one is only left out, not freed.
    if (!OKDruh('P', area) || !ConditionIsTrue(area))
        return nullptr;
    AddOnce(collection, area);
    return area;
}

// Returns the finished area of a record, finishing its unresolved fathers first. Results, null
// included, are remembered by index, so a father shared by many islands is built once and later
// calls for it end here. For record 7 with father 4, whose father is 2, the chain becomes 7, 4, 2
// and is worked off as 2, 4, 7.
TDunelAreaElement* TDunelBlokReader::DejPlochuSPodPlochou(TAreaCollection& collection, std::int32_t index)
{
    if (const auto known = m_resolvedAreas.find(index); known != m_resolvedAreas.end())
        return known->second;
    // The chain of fathers is followed in a loop, not by recursion: a file may nest islands thousands deep.
    std::vector<ChainLink> chain;
    std::unordered_set<std::int32_t> inChain;
    try
    {
        for (std::int32_t current = index;;)
        {
            ChainLink link;
            // When a father fails here, the chain ends below it. Its island is then the last link
            // with neither flag set, finds no father and is reported.
            if (!ResolveAreaAlone(current, link))
            {
                m_resolvedAreas[current] = nullptr;
                break;
            }
            chain.push_back(link);
            inChain.insert(current);
            ChainLink& added = chain.back();
            const std::int32_t father = added.record.PaterNo;
            // A number of 0 or less means an outermost area; an area naming itself would circle at
            // once and gets its own message below.
            if (father <= 0 || father == added.record.Cislo)
                break;
            if (const auto known = m_resolvedAreas.find(father); known != m_resolvedAreas.end())
            {
                added.fatherKnown = true;
                added.father = known->second;
                break;
            }
            // With 3 naming 5 and 5 naming 3, the chain stops at 5. Area 5 is then reported and
            // gets no father, while 3 still becomes a hole in 5.
            if (inChain.count(father))
            {
                added.fatherLoops = true;
                break;
            }
            current = father;
        }
        TDunelAreaElement* result = nullptr;
        // Runs from the end of the chain, so each father is finished before its island looks it
        // up. The last pass handles the requested index and leaves its area in result.
        for (std::size_t i = chain.size(); i-- > 0;)
        {
            ChainLink& link = chain[i];
            const std::int32_t cislo = link.record.Cislo;
            const std::int32_t fatherNo = link.record.PaterNo;
            if (fatherNo == cislo)
                SendProtocolMessage("Jako otce má plocha č." + std::to_string(cislo) + " sama sebe !");
            else if (fatherNo > 0)
            {
                TDunelAreaElement* father = nullptr;
                if (link.fatherKnown)
                    father = link.father;
                else if (!link.fatherLoops && i + 1 < chain.size())
                    father = m_resolvedAreas[chain[i + 1].index];
                TGeometry* fatherGeometry = father ? father->GetGeometry() : nullptr;
                // A missing father costs only the hole: the island is still finished as an area of
                // its own.
                if (!fatherGeometry || !fatherGeometry->Is<TAreaElement>())
                    SendProtocolMessage("Import: plocha č." + std::to_string(cislo) + " má chybně číslo otce !");
                else
                {
                    auto* fatherArea = static_cast<TAreaElement*>(fatherGeometry);
                    const TDoubleCoord reference =
                        GiveCoordFromSour(link.record.RefBod, dunel::CoordinateField::AreaReference);
                    // The reference point shows whether this hole is already there, as it can be
                    // when the father came from the register. Without the test, reading the block
                    // again would add a second hole.
                    if (!fatherArea->GetHoleByXY(reference.X, reference.Y))
                        if (TAreaElement* hole = m_areaReader->ReadAreaAsHole(link.record))
                            fatherArea->AddHole(hole);
                }
            }
            result = FinishArea(collection, link);
            m_resolvedAreas[link.index] = result;
        }
        return chain.empty() ? nullptr : result;
    }
    catch (const std::exception&)
    {
        // Finished links keep their results. The others are remembered as null so that they are
        // not tried again, and new elements among them are freed unless something already owns
        // them.
        for (ChainLink& link : chain)
            if (!link.finished)
            {
                m_resolvedAreas[link.index] = nullptr;
                if (link.isNew)
                    FreeIfUnowned(link.element);
            }
        SendProtocolMessage("Chyba čtení plochy");
        return nullptr;
    }
}

// Reads areas, lines, points and texts into one named entity; line symbols are not included. A
// kind that cannot be opened is skipped, so the block is never null but may be empty.
TRectEntity* TDunelBlokReader::ReadBlock()
{
    auto* block = kernel::NewElement<TRectEntity>();
    block->SetName("BLOK: " + GetBlockName());
    if (TAreaCollection* areas = ReadAreas())
        block->AddAndUpdateRect(areas);
    if (TPolyLineCollection* lines = ReadLines())
        block->AddAndUpdateRect(lines);
    if (TPointCollection* points = ReadPoints())
        block->AddAndUpdateRect(points);
    if (TTextCollection* texts = ReadTexts())
        block->AddAndUpdateRect(texts);
    return block;
}

std::string dunel::CollectionLayerType(const TElement& collection)
{
    const std::string name = collection.GetName();
    const auto blank = name.find(' ');
    return blank == std::string::npos ? std::string() : name.substr(0, blank);
}

// Only the first blank separates, so a directory with blanks survives: "LIN /data/Blok 1" gives
// "/data/Blok 1". A name without a blank gives an empty string.
std::string dunel::CollectionBlockName(const TElement& collection)
{
    const std::string name = collection.GetName();
    const auto blank = name.find(' ');
    return blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

// The raster class is looked up by name at run time, so there is no link-time dependence on it.
// Null is returned when the class is not registered, the path is not a regular file or a property
// cannot be set. The caller receives an element that nothing here has given an owner.
TElement* ReadDunelRaster(const std::string& filePath)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error) || !GetMevraClass("TRaster"))
        return nullptr;
    TElement* raster = CreateElementByName("TRaster");
    if (!raster)
        return nullptr;
    try
    {
        raster->SetPropertyStringByName("FileName", filePath);
        raster->SetPropertyBooleanByName("Active", true);
    }
    catch (const std::exception&)
    {
        // Nothing else holds the raster yet, so it has to be freed here.
        kernel::Free(raster);
        return nullptr;
    }
    return raster;
}
