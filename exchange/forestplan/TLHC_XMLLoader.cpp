/*
 * Reads a forest plan exchange file in XML and passes its elements to two independent
 * destinations: the forest unit object, through the forestplan functions, and the map models and
 * layers. DoIt first scans the file for depth, then lets the tokenizer drive StartElement and
 * EndElement, and Dispatch picks a handler by tag. A handler for a mapped element sets m_mode and
 * remembers the object; the L and B elements that follow put rings and points into it through
 * ReadRing and ReadPoint. Values that cannot be read are counted in m_failedValues, and the
 * reading fails at the end. A prepared unit is stored by FinishPrepared, which must run after the
 * reading.
 */
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/sources/TableSetSaving.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/symbol/TextTypes.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

using forestplan::XmlAttribute;
using forestplan::XmlElement;

namespace {

using L = TLHC_XMLLoader;

// Names under which the loader's settings can be reached from outside. The three WriteOnly entries
// act as commands: writing to them prepares or finishes a unit and leaves no value to read back.
constexpr kernel::PropInfo kLHC_XMLLoaderProperties[] = {
    kernel::Property<&L::GetXMLSize, &L::SetXMLSize>("XMLSize"),
    kernel::Property<&L::GetLesniCelek, &L::SetLesniCelek>("LesniCelek"),
    kernel::WriteOnly<&L::SetPripravLesniCelekZAdresare>("PripravLesniCelekZAdresare"),
    kernel::WriteOnly<&L::SetPripravLesniCelek>("PripravLesniCelek"),
    kernel::WriteOnly<&L::SetUkonciLesniCelek>("UkonciLesniCelek"),
    kernel::Property<&L::GetLHCModel, &L::SetLHCModel>("LHCModel"),
    kernel::Property<&L::GetParcelModel, &L::SetParcelModel>("ParcelModel"),
    kernel::Property<&L::GetLayers, &L::SetLayers>("Layers"),
    kernel::Property<&L::GetARE_Druhy_L, &L::SetARE_Druhy_L>("ARE_Druhy_L"),
    kernel::Property<&L::GetLIN_Druhy_L, &L::SetLIN_Druhy_L>("LIN_Druhy_L"),
    kernel::Property<&L::GetPNT_Druhy_L, &L::SetPNT_Druhy_L>("PNT_Druhy_L"),
    kernel::Property<&L::GetTXT_Druhy_L, &L::SetTXT_Druhy_L>("TXT_Druhy_L"),
    kernel::Property<&L::GetIgnoreL_, &L::SetIgnoreL_>("IgnoreL_"),
    kernel::Property<&L::GetFormat2013, &L::SetFormat2013>("Format2013"),
    kernel::Property<&L::GetNewFormat, &L::SetNewFormat>("NewFormat"),
    kernel::Property<&L::GetPAR, &L::SetPAR>("PAR"),
    kernel::Property<&L::Getutf8, &L::Setutf8>("utf8"),
    kernel::Property<&L::GetTest, &L::SetTest>("Test"),
    kernel::Property<&L::GetTestElement, &L::SetTestElement>("TestElement"),
    kernel::Property<&L::GetTestLayer, &L::SetTestLayer>("TestLayer"),
    kernel::Property<&L::GetG_DIL, &L::SetG_DIL>("G_DIL"),
    kernel::Property<&L::GetTrumo, &L::SetTrumo>("Trumo"),
    kernel::Property<&L::GetPerPartes, &L::SetPerPartes>("PerPartes"),
    kernel::Property<&L::GetTempDirectory, &L::SetTempDirectory>("TempDirectory"),
    kernel::Property<&L::GetTestType, &L::SetTestType>("TestType"),
    kernel::Property<&L::GetAreaEntity, &L::SetAreaEntity>("AreaEntity"),
};

/// Outline containers and the geometry elements themselves: they keep the geometry mode of their parent.
bool KeepsGeometry(const std::string& tag)
{
    // The suffix counts only behind some other text: "POR_OBRAZ" matches, while a tag that is just
    // "_OBRAZ" does not.
    static const std::string kOutline = "_OBRAZ";
    if (tag.size() > kOutline.size() && tag.compare(tag.size() - kOutline.size(), kOutline.size(), kOutline) == 0)
        return true;
    return tag == "MP" || tag == "ML" || tag == "MB" || tag == "P" || tag == "L" || tag == "B";
}

// The prefix must be given in capitals, because only the characters of the text are raised before
// the comparison. Only ASCII letters are raised, so "b_kn_1" begins with "B_KN_".
bool BeginsNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i)
    {
        // A text that ends before the prefix does is no match; this also keeps the index inside
        // the text.
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    // A text of blanks only has no first character to keep and gives an empty string, so the
    // second search below is sure to find something.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// ASCII letters only: digits and accented letters are not accepted, which decides in ReadDIL
// whether a name is usable.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// A number written with a decimal point or comma; 0 when it is none.
double ParseNumber(std::string text)
{
    // The parameter is taken by value because it is trimmed and its commas are replaced in place.
    text = Trimmed(text);
    for (char& c : text)
        if (c == ',')
            c = '.';
    // Text behind the number is ignored, so "12,5 m" becomes "12.5 m" and gives 12.5. When nothing
    // could be converted, end stays at the start; an overflow such as "1e999" gives infinity. Both
    // end as 0.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() || !std::isfinite(value) ? 0.0 : value;
}

/// "nešlo načíst 1 hodnotu", "… 3 hodnoty", "… 5 hodnot": the values of the file a unit lacks.
std::string NotReadValues(int count)
{
    // Czech needs three forms of the noun: 1 takes "hodnotu", 2 to 4 take "hodnoty", and the other
    // counts, 0 included, take "hodnot".
    const char* word = count == 1 ? "hodnotu" : (count >= 2 && count <= 4) ? "hodnoty" : "hodnot";
    return "nešlo načíst " + std::to_string(count) + " " + word;
}

/// Writes an integer field of a Dunel object; a value outside the field's range leaves the field as it was.
template <class Setter> void SetField(Setter setter, std::int32_t value)
{
    // Setters report a value out of range by throwing. Catching it here keeps one bad kind, colour
    // or symbol from ending the whole reading, and such a value is not added to m_failedValues.
    try
    {
        setter(value);
    }
    catch (const std::exception&)
    {
        // The file's value does not fit the field.
    }
}

/// The kind, colour and symbol of a map object from the attributes prefix + "_DRUH", "_BARVA" and "_ZNACKA".
void ReadKindColourSymbol(TDunelElement& object, const XmlElement& element, const std::string& prefix)
{
    // Three separate SetField calls, so a refused kind does not keep the colour and symbol from
    // being set. With the prefix "BOD" the attributes are BOD_DRUH, BOD_BARVA and BOD_ZNACKA.
    SetField([&](std::int32_t v) { object.SetDruh(v); }, element.Integer(prefix + "_DRUH"));
    SetField([&](std::int32_t v) { object.SetBarva(v); }, element.Integer(prefix + "_BARVA"));
    SetField([&](std::int32_t v) { object.SetZnacka(v); }, element.Integer(prefix + "_ZNACKA"));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHC_XMLLoader, TMevraLoader, kLHC_XMLLoaderProperties);

TLHC_XMLLoader::TLHC_XMLLoader() = default;
TLHC_XMLLoader::~TLHC_XMLLoader() = default;

void TLHC_XMLLoader::Destroy()
{
    // A unit prepared and never finished would lose its last compartment and header.
    try
    {
        FinishPrepared();
    }
    catch (const std::exception& error)
    {
        // The failure is told to the user and goes no further, so the inherited Destroy below
        // still runs.
        platform::Notify().ShowInformation(std::string("Chyba při ukládání ") + kernel::SayError(error));
    }
    TMevraLoader::Destroy();
}

// --- Published accessors ---

TLesniCelek* TLHC_XMLLoader::GetLesniCelek() const
{
    return m_lesniCelek.Get();
}

// Puts in the unit that Dispatch fills. When it is not the prepared one, Dispatch passes no modul
// along, and FinishPrepared leaves this pointer alone.
void TLHC_XMLLoader::SetLesniCelek(TLesniCelek* unit)
{
    m_lesniCelek = unit;
}

// Finishes a unit still being prepared before starting another, then makes the new one the target
// of the reading. When none could be prepared, m_lesniCelek becomes null and m_prepareRefused
// makes DoIt answer with an error until a later preparation succeeds or SetUkonciLesniCelek clears
// the flag.
void TLHC_XMLLoader::SetPripravLesniCelekZAdresare(const std::string& folder)
{
    FinishPrepared();
    m_prepared = forestplan::PripravLesniCelek(folder, m_programFolder);
    m_lesniCelek = m_prepared ? m_prepared->celek.get() : nullptr;
    m_prepareRefused = !m_prepared;
}

// Prepares a unit with an empty folder name. The value written does not matter; the writing itself
// is the command.
void TLHC_XMLLoader::SetPripravLesniCelek(bool)
{
    SetPripravLesniCelekZAdresare({});
}

// Ends the preparation whatever value is written. A refused preparation is reported once more here
// and the flag cleared, so the next DoIt is not turned away because of it.
void TLHC_XMLLoader::SetUkonciLesniCelek(bool)
{
    FinishPrepared();
    if (std::exchange(m_prepareRefused, false))
        SetError(lxl_NotRead);
}

// Stores the prepared unit and gives it up; with nothing prepared it does nothing, so it may be
// called repeatedly.
void TLHC_XMLLoader::FinishPrepared()
{
    if (!m_prepared)
        return;
    // Ownership moves to a local first. m_prepared is therefore empty even if storing throws, and
    // a second call cannot store the same unit again.
    const std::unique_ptr<forestplan::PripravenyCelek> prepared = std::move(m_prepared);
    // The unit dies with the local at the end of this method, so the target pointer must let go of
    // it. A unit the caller set in the meantime is kept.
    if (m_lesniCelek.Get() == prepared->celek.get())
        m_lesniCelek = nullptr;
    // A unit the set did not take is an error of the reading, whatever the file held.
    if (!forestplan::UkonciLesniCelek(*prepared))
        SetError(lxl_NotRead);
}

Tgis_ForestModel* TLHC_XMLLoader::GetLHCModel() const
{
    return m_lhcModel.Get();
}

void TLHC_XMLLoader::SetLHCModel(Tgis_ForestModel* model)
{
    m_lhcModel = model;
}

Tgis_ParcelModel* TLHC_XMLLoader::GetParcelModel() const
{
    return m_parcelModel.Get();
}

void TLHC_XMLLoader::SetParcelModel(Tgis_ParcelModel* model)
{
    m_parcelModel = model;
}

TEntity* TLHC_XMLLoader::GetLayers() const
{
    return m_layers.Get();
}

void TLHC_XMLLoader::SetLayers(TEntity* layers)
{
    m_layers = layers;
}

TEntity* TLHC_XMLLoader::GetTestLayer() const
{
    return m_testLayer.Get();
}

void TLHC_XMLLoader::SetTestLayer(TEntity* layer)
{
    m_testLayer = layer;
}

TEntity* TLHC_XMLLoader::GetAreaEntity() const
{
    return m_areaEntity.Get();
}

void TLHC_XMLLoader::SetAreaEntity(TEntity* entity)
{
    m_areaEntity = entity;
}

std::string TLHC_XMLLoader::GetTempDirectory() const
{
    // The separator is added to a copy, so the stored folder stays as it was set.
    std::string folder = m_tempDirectory;
    kernel::AddBackSlash(folder);
    return folder;
}

// Takes over the list of kinds at the index: 0 for areas, 1 for lines, 2 for points and 3 for
// texts, as ReadMapObject asks for them through KindLayer.
void TLHC_XMLLoader::SetKindList(int index, TEntity* list)
{
    // The reader holds its lists as children: a list nobody else holds goes with the reader or the next one set.
    TEntity* previous = m_kindLists[index].Get();
    // Setting the same list again must stop here; otherwise it would be freed below and then
    // stored and added as a child.
    if (previous == list)
        return;
    if (previous)
        FreeElement(previous);
    m_kindLists[index] = list;
    if (list)
        AddElement(list);
}

// --- Reading ---

void TLHC_XMLLoader::DoIt()
{
    // Success is the starting answer, and the steps below only ever worsen it. An empty file name
    // or "0" means there is nothing to read and leaves the success standing.
    SetError(lxl_OK);
    const std::string& file = GetFileName();
    if (file.empty() || file == "0")
        return;
    // Read into no set, the file would answer success while the set the caller named got nothing of it.
    if (m_prepareRefused)
    {
        SetError(lxl_NotRead);
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
    {
        platform::Notify().ShowInformation("Soubor " + file + " neexistuje");
        return;
    }
    // A file too deep for the reader is refused before anything of it is built.
    try
    {
        // The depth check uses up a stream of its own; the reading proper opens the file again
        // from its beginning.
        std::ifstream scan(file, std::ios::binary);
        forestplan::LhcXmlTokenizer::CheckDepth(scan);
    }
    catch (const forestplan::LhcXmlTooDeep& tooDeep)
    {
        Refuse(file, kernel::SayError(tooDeep));
        return;
    }
    std::ifstream input(file, std::ios::binary);
    // The overload with an error code does not throw. The size serves only the progress text, so
    // an unknown size becomes 0 and the reading goes on.
    const auto size = std::filesystem::file_size(file, error);
    m_xmlSize = error ? 0 : static_cast<std::int64_t>(size);
    // One loader can read several files, so what the last one left must go: an old target would
    // otherwise take the first rings of this file, and old counts would decide whether it is
    // accepted.
    m_missingSubCompartment = false;
    m_mode = Mode::Off;
    m_target = nullptr;
    m_outlineReplaces = nullptr;
    m_area = nullptr;
    m_polyline = nullptr;
    m_line = nullptr;
    m_point = nullptr;
    m_text = nullptr;
    m_rings = 0;
    m_failedValues = 0;
    m_planElements = 0;
    m_open.clear();
    SetOutput(nullptr);
    // From here on the ways out of the reading, normal or by exception, pass through EndReading
    // exactly once.
    StartReading();
    try
    {
        CreateContainer();
        // The tokenizer works on this object through its callbacks, so the whole content of the
        // file is handled inside Read.
        forestplan::LhcXmlTokenizer tokenizer(input, *this);
        tokenizer.Read();
        Finish();
        FinishContainer();
    }
    catch (const forestplan::LhcXmlTooDeep& tooDeep)
    {
        EndReading();
        Refuse(file, kernel::SayError(tooDeep));
        return;
    }
    catch (...)
    {
        // Any other exception is passed on to the caller, but only after the reading has been
        // closed and the storing told that it failed.
        EndReading();
        // What was read of a unit being stored is not complete: the set keeps what it had.
        if (m_prepared && m_prepared->ukladani)
            m_prepared->ukladani->Selhalo("soubor " + file + " se nepodařilo načíst.");
        throw;
    }
    EndReading();
    // Refused values are looked at first, since they prove the file held something of the format.
    // The test mode goes through DispatchTest, which counts no plan elements, so the check for an
    // empty plan does not apply to it.
    if (m_failedValues > 0)
        FailValues(file);
    else if (m_planElements == 0 && !m_test)
        Refuse(file, "neobsahuje žádný prvek výměnného formátu LHP");
}

void TLHC_XMLLoader::FailValues(const std::string& file)
{
    // Each value was said when it was refused; a unit without them would pass for the file's, so the reading fails
    // and a set being stored keeps what it had.
    SetError(lxl_NotRead);
    if (m_prepared && m_prepared->ukladani)
        m_prepared->ukladani->Selhalo("ze souboru " + file + " " + NotReadValues(m_failedValues) + " (viz hlášení)");
}

// Turns the whole file down: tells the user why, sets the error for the caller, and marks a
// storing in progress as failed so that an incomplete unit is not taken.
void TLHC_XMLLoader::Refuse(const std::string& file, const std::string& reason)
{
    platform::Notify().ShowInformation("Soubor " + file + " nelze načíst: " + reason + ".");
    SetError(lxl_NotRead);
    if (m_prepared && m_prepared->ukladani)
        m_prepared->ukladani->Selhalo("soubor " + file + " nelze načíst: " + reason + ".");
}

void TLHC_XMLLoader::Progress(std::int64_t position)
{
    // The progress value has 32 bits, so a position beyond 2147483647 is held at that limit; the
    // text below still shows the full position.
    SetProgress(static_cast<std::int32_t>(std::min<std::int64_t>(position, INT32_MAX)));
    SetProgressText(std::to_string(position) + " bytů z celkových " + std::to_string(m_xmlSize));
    kernel::PumpMessages();
}

void TLHC_XMLLoader::Fault(const std::string& message)
{
    platform::Notify().ShowInformation(message);
}

// Called for an opening tag. Only an element with content goes on m_open, because that is the
// stack EndElement takes closing tags from.
void TLHC_XMLLoader::StartElement(const std::string& tag, const std::vector<XmlAttribute>& attributes, bool empty)
{
    if (!empty)
        m_open.push_back(tag);
    XmlElement element(tag, attributes);
    // The length of 4 makes the prefix test an exact one: "?xml" is taken in any case, while
    // "?xml-stylesheet" is not.
    if (tag.size() == 4 && tag[0] == '?' && BeginsNoCase(tag, "?XML"))
    {
        // The encoding is compared in capitals, so "utf-8" counts as well; any other value sets
        // the flag to false.
        m_utf8 = kernel::UpperCase(element.Value("encoding")) == "UTF-8";
        return;
    }
    if (m_test)
        DispatchTest(tag, element);
    else
        Dispatch(tag, element);
}

// Closes the innermost open element. Only the end of an L has work to do, because only then are
// all points of the ring known.
void TLHC_XMLLoader::EndElement()
{
    if (m_open.empty())
        return;
    const bool ring = m_open.back() == "L";
    m_open.pop_back();
    if (!ring)
        return;
    // ReadRing may have freed the polyline it had just remembered, for want of a target; this
    // relies on the reference then giving null.
    TPolyLineElement* polyline = m_polyline.Get();
    if (!polyline)
        return;
    // An area's pieces form a closed chain, whose last point repeats the first: the format writes rings so, and a
    // ring written open is closed here.
    const int count = polyline->GetCoordsCount();
    // In an area, the points (0,0), (10,0), (10,10) get (0,0) as a fourth. The comparison is
    // exact, a single point is left alone, and lines stay open as written.
    if (m_mode == Mode::Area && count > 1 &&
        (polyline->GetX(0) != polyline->GetX(count - 1) || polyline->GetY(0) != polyline->GetY(count - 1)))
        polyline->AddXY(polyline->GetX(0), polyline->GetY(0));
    // A ring read whole gets its extent, so the area it bounds answers hit tests at once.
    polyline->RecalculateRect();
    // The area goes second because its extent rests on that of the ring just finished.
    if (TAreaElement* area = m_area.Get(); area && m_mode == Mode::Area)
        area->RecalculateRect();
}

// The test mode reads only the outlines below the element named by TestElement and fills neither
// unit nor models. Other tags are passed over without changing m_mode.
void TLHC_XMLLoader::DispatchTest(const std::string& tag, const XmlElement& element)
{
    if (tag == m_testElement)
        ReadTestArea();
    else if (tag == "P")
        m_rings = 0;
    else if (tag == "L")
        ReadRing();
    else if (tag == "B")
        ReadPoint(element);
}

// Sends one element where it belongs. Data go to the unit when one is set, and separately the Read
// methods build the map, so either destination works without the other. Branches that do not keep
// the geometry mode set it anew, which decides where the following L and B elements end up.
void TLHC_XMLLoader::Dispatch(const std::string& tag, const XmlElement& element)
{
    TLesniCelek* unit = m_lesniCelek.Get();
    // The modul belongs to the prepared unit alone; for a unit set by the caller it stays null.
    forest_sources::TOvr98* modul = m_prepared && unit == m_prepared->celek.get() ? m_prepared->modul.get() : nullptr;
    using forest::plan::ElementKind;
    // Empty for tags that are no plan element, such as P or KBO. Comparing an empty kind with a
    // value below is simply false, so these tags fall through to the tests by name.
    const std::optional<ElementKind> kind = forest::plan::KindOfXmlElement(tag);
    if (kind)
        ++m_planElements;
    // Other areas are read under the model's name for them, which older files give their element too.
    static const std::string otherAreas = forest::plan::DesignationOf(ElementKind::OtherArea)->property;
    if (kind == ElementKind::OtherArea)
    {
        // The element is constant, so a copy is renamed and sent through again. This ends after
        // one round because the model's name is not itself recognised as OtherArea; it is caught
        // below by comparing the tag.
        XmlElement other = element;
        other.Rename(otherAreas, forest::plan::DesignationOf(ElementKind::OtherArea)->xml, otherAreas);
        Dispatch(otherAreas, other);
        return;
    }
    if (tag == "CES")
        ReadCES(element);
    else if (tag == "P_KN_LHP")
        ReadParcelPart(1, element);
    else if (tag == "P_KN_0")
        ReadParcelPart(0, element);
    else if (tag == "P_KN_MIMOLHP")
        ReadParcelPart(-1, element);
    else if (BeginsNoCase(tag, "B_KN_"))
        ReadParcelPoint();
    else if (tag == "L_KN_KAT")
        ReadCadastralLine(element);
    else if (kind == ElementKind::Unit)
    {
        // The loading functions return how many values they could not read. The sum is judged by
        // DoIt after the whole file, so the user hears of all of them in one go.
        if (unit)
            m_failedValues += forestplan::NactiLHCzXML(element, *unit, modul);
        ReadLHC(element);
    }
    else if (kind == ElementKind::Compartment)
    {
        if (unit)
            m_failedValues += forestplan::NactiOddeleniZXML(element, *unit, modul);
        ReadODD(element);
    }
    else if (kind == ElementKind::SubCompartment)
    {
        if (unit)
            m_failedValues += forestplan::NactiDilecZXML(element, *unit);
        ReadDIL(element);
    }
    else if (kind == ElementKind::Stand)
    {
        if (unit)
            m_failedValues += forestplan::NactiPorostZXML(element, *unit);
        ReadPOR(element);
    }
    else if (kind == ElementKind::Category)
    {
        // This branch and those for afforestation, species, damage and storeys leave m_mode alone:
        // an outline that comes after such an element still goes to the current target.
        if (unit)
            m_failedValues += forestplan::NactiKategoriiZXML(element, *unit);
    }
    else if (kind == ElementKind::Afforestation)
    {
        if (unit)
            m_failedValues += forestplan::NactiZalesneniZXML(element, *unit);
    }
    else if (kind == ElementKind::Species)
    {
        if (unit)
            m_failedValues += forestplan::NactiDrevinuZXML(element, *unit);
    }
    else if (kind == ElementKind::Damage)
    {
        if (unit)
            m_failedValues += forestplan::NactiPoskozeniZXML(element, *unit);
    }
    else if (kind == ElementKind::Storey)
    {
        if (unit)
            m_failedValues += forestplan::NactiEtazZXML(element, *unit);
        ReadETZ(element);
    }
    else if (kind == ElementKind::StandGroup || kind == ElementKind::NonForest || kind == ElementKind::OtherLand ||
             tag == otherAreas)
    {
        if (unit)
        {
            if (kind == ElementKind::StandGroup)
                m_failedValues += forestplan::NactiSkupinuZXML(element, *unit);
            else if (kind == ElementKind::NonForest)
                m_failedValues += forestplan::NactiBezlesiZXML(element, *unit);
            else if (kind == ElementKind::OtherLand)
                m_failedValues += forestplan::NactiJinyPozemekZXML(element, *unit);
            else
                m_failedValues += forestplan::NactiOstatniZXML(element, *unit);
        }
        ReadGroup(tag, element);
    }
    else if (kind == ElementKind::ManagementSet || kind == ElementKind::ProtectedForest ||
             kind == ElementKind::Manager)
    {
        if (unit && kind == ElementKind::ManagementSet)
            m_failedValues += forestplan::NactiHospodarskySouborZXML(element, *unit);
        else if (unit && kind == ElementKind::ProtectedForest)
            m_failedValues += forestplan::NactiSCHUzXML(element, *unit);
        else if (unit)
            m_failedValues += forestplan::NactiOLHzXML(element, *unit);
        // These elements have no place on the map. Switching the geometry off keeps any rings
        // below them out of the object read before.
        m_mode = Mode::Off;
    }
    else if (kind == ElementKind::MzdRule)
    {
        if (unit)
            m_failedValues += forestplan::NactiMZDzXML(element, *unit);
        m_mode = Mode::Off;
    }
    else if (kind == ElementKind::OrganisationLevel1 || kind == ElementKind::OrganisationLevel2)
    {
        if (unit)
            forestplan::NactiOrganizacniUrovenZXML(element, *unit, kind == ElementKind::OrganisationLevel1 ? 1 : 2);
        m_mode = Mode::Off;
    }
    else if (tag == "KBO" || tag == "KLO" || tag == "KPO" || tag == "KTO")
        ReadMapObject(tag, element);
    else if (tag == "P")
        m_rings = 0;
    else if (tag == "L")
        ReadRing();
    else if (tag == "B")
        ReadPoint(element);
    else if (!KeepsGeometry(tag))
        m_mode = Mode::Off;
}

// --- Units ---

namespace {

/// The attribute naming an element of the kind in the file.
std::string_view DesignationName(forest::plan::ElementKind kind)
{
    // A kind without a designation gives an empty name instead of a null pointer being followed.
    const forest::plan::PlanAttribute* designation = forest::plan::DesignationOf(kind);
    return designation ? std::string_view(designation->xml) : std::string_view();
}

} // namespace

void TLHC_XMLLoader::ReadLHC(const XmlElement& element)
{
    m_mode = Mode::Off;
    if (Tgis_ForestModel* model = m_lhcModel.Get())
    {
        // The unit found or created must become the actual one before anything is made below it.
        // No LS number is taken from the element, so LS 1 is used.
        model->SetActualLHC(model->FindOrCreateLHC(element.Integer(DesignationName(forest::plan::ElementKind::Unit))));
        model->FindOrCreateLS(1);
    }
}

void TLHC_XMLLoader::ReadODD(const XmlElement& element)
{
    m_mode = Mode::Off;
    if (Tgis_ForestModel* model = m_lhcModel.Get())
        model->FindOrCreateOddeleni(element.Integer(DesignationName(forest::plan::ElementKind::Compartment)));
    kernel::PumpMessages();
}

void TLHC_XMLLoader::ReadDIL(const XmlElement& element)
{
    m_mode = Mode::Off;
    const std::string dil = element.Value(DesignationName(forest::plan::ElementKind::SubCompartment));
    // A subcompartment is named by a letter. Without one, none is created here; the flag tells
    // ReadPOR to derive it from the stand instead, and it holds until the next DoIt.
    if (dil.empty() || !IsLetter(dil[0]))
    {
        m_missingSubCompartment = true;
        return;
    }
    if (Tgis_ForestModel* model = m_lhcModel.Get())
    {
        Tgis_Dilec* subCompartment = model->FindOrCreateDilec(dil);
        if (m_gDil && subCompartment)
            m_target = subCompartment;
    }
}

void TLHC_XMLLoader::ReadPOR(const XmlElement& element)
{
    m_mode = Mode::Off;
    Tgis_ForestModel* model = m_lhcModel.Get();
    if (!model)
        return;
    // A stand without a name is taken as "a". If the subcompartment was missing too, that gives
    // subcompartment "A" with stand "a" in it; the subcompartment has to be there before the stand
    // is looked up.
    std::string name = element.Value(DesignationName(forest::plan::ElementKind::Stand));
    if (name.empty())
        name = "a";
    if (m_missingSubCompartment)
        model->FindOrCreateDilec(kernel::UpperCase(name));
    model->FindOrCreatePorost(name);
}

// Keeps the storeys of the current target as a list named "ETZ", made at the first storey and
// extended by the next ones. An entry pairs the VEK value as name with ZAKM as value, so two
// storeys give two entries. Without a target the storey is left out of the map.
void TLHC_XMLLoader::ReadETZ(const XmlElement& element)
{
    TGeometryElement* target = m_target.Get();
    if (!target)
        return;
    auto* list = dynamic_cast<TStringListElement*>(target->FindElementName("ETZ"));
    if (!list)
    {
        list = kernel::NewElement<TStringListElement>();
        list->SetName("ETZ");
        target->AddElement(list);
    }
    list->AddNameString(element.Value("VEK"), element.Value("ZAKM"));
}

void TLHC_XMLLoader::ReadGroup(const std::string& tag, const XmlElement& element)
{
    Tgis_ForestModel* model = m_lhcModel.Get();
    if (!model)
        return;
    m_mode = Mode::Area;
    // Cleared before the search, so that if no group comes back, the rings below are dropped by
    // ReadRing instead of joining the previous group.
    m_target = nullptr;
    // The name is in the attribute called like the element itself, which is why Dispatch renames
    // other areas before they get here.
    Tgis_PorostniSkupina* group = model->FindOrCreateSkupina(forestplan::WithoutBlanks(element.Value(tag)));
    if (!group)
        return;
    m_target = group;
    // A group found from an earlier reading may already have an outline. This mark makes ReadRing
    // remove it when the first new ring arrives, so a group without any outline in the file keeps
    // its old one.
    m_outlineReplaces = group;
    if (m_layers.Get())
    {
        TEntity* layer = Layer("ARE_DET", TAreaCollection::StaticClass());
        // The model can return a group that is already in the layer, and it must not be listed
        // twice.
        if (layer && layer->IndexOf(group) < 0)
            layer->AddElement(group);
    }
}

// --- Map objects and lines ---

std::string TLHC_XMLLoader::KindLayer(int list, const std::string& kind) const
{
    // Translates a kind into a layer name through the caller's list, in which the kind is the name
    // of an entry and the layer its value. An empty result sends the caller on to its default
    // layer.
    TEntity* kinds = m_kindLists[list].Get();
    if (!kinds)
        return {};
    auto* item = dynamic_cast<TStringElement*>(kinds->FindElementName(kind));
    return item ? item->GetValue() : std::string();
}

// Finds a layer by name without regard to case, or creates one of the given class and adds it to
// the layers. An existing layer is returned whatever its class. The result is null when no layers
// are set or the class does not make an entity.
TEntity* TLHC_XMLLoader::Layer(const std::string& name, const kernel::ElementClass& collection)
{
    TEntity* layers = m_layers.Get();
    if (!layers)
        return nullptr;
    for (int i = 0; i < layers->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(layers->Get(i)); layer && kernel::SameText(layer->GetName(), name))
            return layer;
    auto* layer = dynamic_cast<TEntity*>(collection.CreateInstance());
    if (!layer)
        return nullptr;
    layer->SetName(name);
    layers->AddElement(layer);
    return layer;
}

void TLHC_XMLLoader::ReadMapObject(const std::string& tag, const XmlElement& element)
{
    // The second letter tells the objects apart: KBO is a point, KLO a line, KPO an area, and what
    // remains of the tags Dispatch sends here, KTO, a text.
    const char kind = tag[1];
    m_mode = kind == 'B' ? Mode::Point : kind == 'L' ? Mode::Line : kind == 'P' ? Mode::Area : Mode::Text;
    if (!m_layers.Get())
        return;
    // The layer name is sought in three steps: the file's own L_, unless it is ignored or the 2013
    // format is read; then the list of kinds; then a fixed default. A line with no L_ and no entry
    // for its LIN_DRUH ends in LIN_SLU.
    std::string layerName = m_ignoreL || m_format2013 ? std::string() : element.Value("L_");
    if (!layerName.empty())
        m_newFormat = true;
    TDunelElement* object = nullptr;
    const kernel::ElementClass* collection = nullptr;
    if (kind == 'B')
    {
        auto* point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(kernel::NewElement<TPointElement>());
        ReadKindColourSymbol(*point, element, "BOD");
        point->SetAngle(element.Number("BOD_UHELZN"));
        if (layerName.empty())
            layerName = KindLayer(2, element.Value("BOD_DRUH"));
        if (layerName.empty())
            layerName = "PNT_SLU";
        object = point;
        collection = &TPointCollection::StaticClass();
    }
    else if (kind == 'L')
    {
        auto* line = kernel::NewElement<TDunelLineElement>();
        ReadKindColourSymbol(*line, element, "LIN");
        if (layerName.empty())
            layerName = KindLayer(1, element.Value("LIN_DRUH"));
        if (layerName.empty())
            layerName = "LIN_SLU";
        object = line;
        collection = &TPolyLineCollection::StaticClass();
    }
    else if (kind == 'P')
    {
        auto* area = kernel::NewElement<TDunelAreaElement>();
        ReadKindColourSymbol(*area, element, "PLO");
        if (layerName.empty())
            layerName = KindLayer(0, element.Value("PLO_DRUH"));
        // An area of kind 110 that nothing else has placed gets ARE_DET here and is moved to
        // ARE_DETW just below. ARE_DET itself remains for the stand groups added by ReadGroup.
        if (layerName.empty())
            layerName = element.Integer("PLO_DRUH") == 110 ? "ARE_DET" : "ARE_SRF";
        // Detail areas of the file only carry colours to the stand groups: they get a layer of their own.
        if (kernel::SameText(layerName, "ARE_DET"))
            layerName = "ARE_DETW";
        object = area;
        collection = &TAreaCollection::StaticClass();
    }
    else
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        auto* geometry = kernel::NewElement<TTextElement>();
        geometry->SetText(element.Value("TEXT"));
        text->SetGeometry(geometry);
        SetField([&](std::int32_t v) { text->SetDruh(v); }, element.Integer("TXT_STYL"));
        text->SetDirection(element.Number("TXT_UHEL"));
        // From here to the text mode the look is fixed and not read from the file, which supplies
        // only the text, its style and its angle.
        SetField([&](std::int32_t v) { text->SetBarva(v); }, 13);
        SetField([&](std::int32_t v) { text->SetZnacka(v); }, 0);
        text->SetTextAtrib(symbol::TextAtribFromByte(10));
        text->SetCodePage(TCodePage::cpWin1250);
        SetField([&](std::int32_t v) { text->SetDunelFont(v); }, 8);
        text->SetHeight(5.0);
        text->SetWidthCoef(1.0);
        text->SetSlope(0.0);
        text->SetDistance(2.0);
        SetField([&](std::int32_t v) { text->SetTextMode(v); }, 2);
        if (layerName.empty())
            layerName = KindLayer(3, element.Value("TXT_STYL"));
        if (layerName.empty())
            layerName = "TXT_TXT";
        object = text;
        collection = &TTextCollection::StaticClass();
    }
    TEntity* layer = Layer(layerName, *collection);
    if (!layer)
    {
        // No layer took the object, so it is still owned here and has to be freed.
        kernel::Free(object);
        return;
    }
    layer->AddElement(object);
    // Only the reference matching m_mode is set; ReadRing and ReadPoint use it to give the object
    // its geometry once the L and B elements arrive.
    if (kind == 'B')
        m_point = object;
    else if (kind == 'L')
        m_line = object;
    else if (kind == 'P')
        m_target = object;
    else
        m_text = static_cast<TDunelTextElement*>(object);
}

// Creates a road line with fixed looks in the layer LIN_CELDS. All attributes of the element are
// kept as text under their own names, so none has to be known here.
void TLHC_XMLLoader::ReadCES(const XmlElement& element)
{
    m_mode = Mode::Line;
    if (!m_layers.Get())
        return;
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(2100);
    line->SetBarva(13);
    line->SetZnacka(0);
    auto* properties = kernel::NewElement<TDynamicProperties>();
    line->SetProperties(properties);
    for (const XmlAttribute& attribute : element.Attributes())
        properties->SetPropertyStringByName(attribute.first, attribute.second);
    TEntity* layer = Layer("LIN_CELDS", TPolyLineCollection::StaticClass());
    layer->AddElement(line);
    m_line = line;
    m_newFormat = true;
}

// Creates a line in the layer LIN_KU; nothing is taken from the element but its place in the file,
// and the points follow through ReadRing.
void TLHC_XMLLoader::ReadCadastralLine(const XmlElement&)
{
    m_mode = Mode::Line;
    if (!m_layers.Get())
        return;
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetDruh(36);
    line->SetBarva(11);
    line->SetZnacka(15640);
    Layer("LIN_KU", TPolyLineCollection::StaticClass())->AddElement(line);
    m_line = line;
    m_newFormat = true;
}

// Strict reading of a whole number: a value that fails is shown to the user and counted, which
// makes DoIt fail in the end. The 0 returned only lets the reading carry on to find further bad
// values.
std::int32_t TLHC_XMLLoader::WholeNumber(const XmlElement& element, std::string_view name)
{
    std::int32_t value = 0;
    if (element.WholeNumber(name, value))
        return value;
    // Read as 0 the parcel would be another one (parcel 0 of area 0) and the unit would pass for the file's.
    platform::Notify().ShowInformation("Hodnotu \"" + element.Value(name) + "\" atributu \"" + std::string(name) +
                                       "\" prvku " + element.Tag() + " nejde načíst.");
    ++m_failedValues;
    return 0;
}

// Reads one part of a parcel. The kind is 1 for P_KN_LHP, 0 for P_KN_0 and -1 for P_KN_MIMOLHP,
// and is kept in the part as SuperID. It needs both the parcel model and the layers.
void TLHC_XMLLoader::ReadParcelPart(std::int32_t kind, const XmlElement& element)
{
    m_mode = Mode::Area;
    Tgis_ParcelModel* model = m_parcelModel.Get();
    if (!model || !m_layers.Get())
        return;
    Tgis_Katastr* area = model->FindOrCreateKatastr(WholeNumber(element, "KATUZE_KOD"));
    if (!area)
        return;
    // ReadParcelPoint later asks the model for the actual area to name its points, so it must be
    // set here.
    model->SetActualKatastr(area);
    if (area->GetNazev().empty())
        area->SetNazev(element.Value("NAZEV"));
    // The sign of the number keeps two series of parcels apart: 25 with DRUH 1 becomes -25 and is
    // a different parcel from 25.
    std::int32_t number = WholeNumber(element, "PARCIS");
    if (WholeNumber(element, "DRUH") == 1)
        number = -number;
    Tgis_Parcela* parcel = model->FindOrCreateParcela(number, WholeNumber(element, "PARPOD"), 0);
    Tgis_ParcelaCast* part = parcel ? model->NewParCast() : nullptr;
    if (!part)
        return;
    part->SetZmena(element.Value("ZMENA"));
    part->SetSuperID(kind);
    SetPropStringByName(part, "Znacka", "1");
    // Colour by kind and series: kind -1 gives 4 for parcel -25 and 11 for parcel 25, kind 0 gives
    // 10, and kind 1 gives 9.
    const std::int32_t barva = kind < 0 ? (number < 0 ? 4 : 11) : kind == 0 ? 10 : 9;
    SetPropStringByName(part, "Barva", std::to_string(barva));
    if (kind == 1)
    {
        // Only parts of kind 1 carry these details. The area goes to the parcel as a whole, the
        // rest to this part, and a refused area counts as a failed value.
        m_failedValues += forestplan::NastavZXML(*parcel, "Vymera", element, "VYMERA", element.Value("VYMERA"));
        part->SetKultura(WholeNumber(element, "DRUPOZ_KOD"));
        part->SetKulturaC(WholeNumber(element, "DRUPOZ_LHP"));
        part->SetPoznamka(element.Value("POZNAMKA"));
        part->SetPUPFL_Text(element.Value("PUPFL_KN"));
        part->SetPUPFLc_Text(element.Value("PUPFL_LHP"));
        part->SetLV(WholeNumber(element, "LV"));
    }
    // Must be set before the rings are read, because ReadRing copies this number into them.
    part->SetATR_PUV(WholeNumber(element, "ATR_PUV"));
    m_newFormat = true;
    TEntity* layer = Layer("ARE_PAR", TGeometryElementCollection::StaticClass());
    if (layer && layer->IndexOf(part) < 0)
        layer->AddElement(part);
    // Two references with different uses: m_target receives the rings, while m_part lets the
    // points that follow take their name and export properties from this part.
    m_part = part;
    m_target = part;
    m_par = true;
}

void TLHC_XMLLoader::ReadParcelPoint()
{
    m_mode = Mode::Point;
    if (!m_layers.Get())
        return;
    auto* point = kernel::NewElement<TDunelExportPointElement>();
    point->SetGeometry(kernel::NewElement<TPointElement>());
    point->SetDruh(8210);
    point->SetBarva(11);
    point->SetZnacka(1022);
    // The name stands for a point that no part precedes. Otherwise it is made of the area number,
    // the part's name and its record number in brackets, as in "P 600 25 (7)".
    std::string name = "P -";
    if (Tgis_ParcelaCast* part = m_part.Get())
    {
        Tgis_ParcelModel* model = m_parcelModel.Get();
        Tgis_Katastr* area = model ? model->GetActualKatastr() : nullptr;
        name = "P " + (area ? std::to_string(area->GetCislo()) : std::string()) + " " + part->GetName() + " (" +
               std::to_string(part->GetATR_PUV()) + ")";
        point->SetExportProperties(part);
    }
    point->SetName(name);
    Layer("PNT_PAR", TPointCollection::StaticClass())->AddElement(point);
    m_point = point;
}

// Makes the target for the outline in the test mode, with a fixed kind, colour and symbol. Without
// a test layer the mode is still Area, but the rings go to whatever target there is, or nowhere.
void TLHC_XMLLoader::ReadTestArea()
{
    m_mode = Mode::Area;
    TEntity* layer = m_testLayer.Get();
    if (!layer)
        return;
    auto* area = kernel::NewElement<TDunelAreaElement>();
    area->SetDruh(1);
    area->SetBarva(9);
    area->SetZnacka(1);
    layer->AddElement(area);
    m_target = area;
}

// --- Geometry ---

void TLHC_XMLLoader::ReadRing()
{
    if (m_mode == Mode::Off)
        return;
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    // Remembered before it has a place, since ReadPoint adds the coming points to it and
    // EndElement finishes it.
    m_polyline = polyline;
    switch (m_mode)
    {
    case Mode::Line:
        if (TDunelElement* line = m_line.Get())
            line->SetGeometry(polyline);
        else
            kernel::Free(polyline);
        break;
    case Mode::Area: {
        TGeometryElement* target = m_target.Get();
        if (!target)
        {
            kernel::Free(polyline);
            break;
        }
        // A parcel part's rings carry its record number, which the parcel boundary lines keep as accuracy.
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(target))
            polyline->SetGIndex(part->GetATR_PUV());
        // The polyline is wrapped in an area of its own, the form in which both an outline and a
        // hole are handed on.
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(polyline, true);
        // The first ring after a P is the outline, the later ones are holes in it: a P with three
        // L elements gives one area with two holes. The next P resets m_rings, so its first ring
        // starts another area on the same target.
        if (m_rings == 0 || !m_area.Get())
        {
            if (m_outlineReplaces.Get() == target)
            {
                if (TGeometry* previous = target->GetGeometry())
                    target->FreeElement(previous);
                // Cleared after the first outline, so that a second P of the same group adds to
                // the new geometry instead of removing it.
                m_outlineReplaces = nullptr;
            }
            target->AddGeometry(area);
            m_area = area;
            m_rings = 1;
        }
        else
        {
            m_area->AddHole(area);
            m_rings = 2;
        }
        break;
    }
    default:
        // Points and texts take their points directly.
        kernel::Free(polyline);
        break;
    }
}

// Reads the coordinates of one B from S, written as two numbers with a dollar sign between them,
// and gives them to the object that m_mode points to.
void TLHC_XMLLoader::ReadPoint(const XmlElement& element)
{
    if (m_mode == Mode::Off)
        return;
    const std::string s = element.Value("S");
    const std::size_t dollar = s.find('$');
    const std::string a = Trimmed(s.substr(0, dollar));
    // Without a dollar sign the second part is empty and its number becomes 0.
    const std::string b = dollar == std::string::npos ? std::string() : Trimmed(s.substr(dollar + 1));
    double x = 0;
    double y = 0;
    // The sign of the first number tells the two notations apart. "-600$-1100" is x and y as they
    // stand; "1100$600" has them swapped and positive. Both give x = -600 and y = -1100.
    if (!a.empty() && a[0] == '-')
    {
        x = ParseNumber(a);
        y = ParseNumber(b);
    }
    else
    {
        x = -ParseNumber(b);
        y = -ParseNumber(a);
    }
    switch (m_mode)
    {
    case Mode::Area:
    case Mode::Line:
        // The polyline is missing when ReadRing found nowhere to put it; its points are then
        // dropped.
        if (TPolyLineElement* polyline = m_polyline.Get())
            polyline->AddXY(x, y);
        break;
    case Mode::Point:
        if (TDunelElement* point = m_point.Get())
            if (TGeometry* geometry = point->GetGeometry())
            {
                // A point has no extent, so its position is stored as the minimum of its geometry.
                geometry->SetMinX(x);
                geometry->SetMinY(y);
            }
        break;
    case Mode::Text:
        if (TDunelTextElement* text = m_text.Get())
        {
            // A text holds its position twice, as its own start point and in its geometry, and
            // both must agree.
            auto* start = kernel::NewElement<T2DCoordinate>();
            start->SetX(x);
            start->SetY(y);
            text->SetStartPoint(start);
            if (TGeometry* geometry = text->GetGeometry())
            {
                geometry->SetMinX(x);
                geometry->SetMinY(y);
            }
        }
        break;
    case Mode::Off:
        break;
    }
}
