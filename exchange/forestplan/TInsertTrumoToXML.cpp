/*
 * Writes forest-plan XML by passing a source file through line by line, or by building a new file,
 * and adding geometry from model objects. DoIt runs one mode per call: it checks the settings,
 * opens the files, runs the mode and commits with CloseFile when the copy reports success. In a
 * copy, NextLine delivers text, ClassifyLine decides what belongs at that spot, and the Write
 * methods emit tags through DTD elements that Element looks up and caches. Each group follows the
 * same path: RunScript fills WorkEntity, then WriteLayer filters its objects and writes them, so a
 * group must be finished before the next script runs. The writers return nothing and report
 * trouble through the Error value, which the copy loops read after a line.
 */
#include "exchange/forestplan/TInsertTrumoToXML.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/PlanAttributes.h"
#include "kernel/FileNameParts.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TextFileLines.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "persistence/TDTDModel.h"
#include "persistence/TDTDModelElement.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <charconv>

namespace {

using T = TInsertTrumoToXML;

// The script and flag accessors are one template per kind, bound to a slot by the enum index, so
// the index and the published name in a row must be changed together. Flags exist just for the
// groups that TrumoGroups lists. RunPreparing reads the header values back from this table by
// name, so renaming such a property would drop its attribute from the new file.
constexpr kernel::PropInfo kInsertTrumoToXMLProperties[] = {
    kernel::Property<&T::GetSourceFileName, &T::SetSourceFileName>("SourceFileName"),
    kernel::Property<&T::GetForestModel, &T::SetForestModel>("ForestModel"),
    kernel::Property<&T::GetScript<T::kLHC>, &T::SetScript<T::kLHC>>("ImportLHCScript"),
    kernel::Property<&T::GetScript<T::kKOM>, &T::SetScript<T::kKOM>>("ImportKOMScript"),
    kernel::Property<&T::GetScript<T::kVOD>, &T::SetScript<T::kVOD>>("ImportVODScript"),
    kernel::Property<&T::GetScript<T::kVRS>, &T::SetScript<T::kVRS>>("ImportVRSScript"),
    kernel::Property<&T::GetScript<T::kLS>, &T::SetScript<T::kLS>>("ImportLSScript"),
    kernel::Property<&T::GetScript<T::kREV>, &T::SetScript<T::kREV>>("ImportREVScript"),
    kernel::Property<&T::GetScript<T::kKAT>, &T::SetScript<T::kKAT>>("ImportKATScript"),
    kernel::Property<&T::GetScript<T::kPAR>, &T::SetScript<T::kPAR>>("ImportPARScript"),
    kernel::Property<&T::GetScript<T::kSKP>, &T::SetScript<T::kSKP>>("ImportSKPScript"),
    kernel::Property<&T::GetScript<T::kZRO>, &T::SetScript<T::kZRO>>("ImportZROScript"),
    kernel::Property<&T::GetScript<T::kHOP>, &T::SetScript<T::kHOP>>("ImportHOPScript"),
    kernel::Property<&T::GetWorkEntity, &T::SetWorkEntity>("WorkEntity"),
    kernel::Property<&T::GetRepairVODKOM, &T::SetRepairVODKOM>("RepairVODKOM"),
    kernel::Property<&T::GetPreparing, &T::SetPreparing>("Preparing"),
    kernel::Property<&T::GetPre<T::kLS>, &T::SetPre<T::kLS>>("Pre_LS"),
    kernel::Property<&T::GetPre<T::kREV>, &T::SetPre<T::kREV>>("Pre_REV"),
    kernel::Property<&T::GetPre<T::kKAT>, &T::SetPre<T::kKAT>>("Pre_KAT"),
    kernel::Property<&T::GetPre<T::kPAR>, &T::SetPre<T::kPAR>>("Pre_PAR"),
    kernel::Property<&T::GetPre<T::kSKP>, &T::SetPre<T::kSKP>>("Pre_SKP"),
    kernel::Property<&T::GetPre<T::kZRO>, &T::SetPre<T::kZRO>>("Pre_ZRO"),
    kernel::Property<&T::GetPre<T::kHOP>, &T::SetPre<T::kHOP>>("Pre_HOP"),
    kernel::Property<&T::GetISLH_version, &T::SetISLH_version>("ISLH_version"),
    kernel::Property<&T::GetLHC_KOD, &T::SetLHC_KOD>("LHC_KOD"),
    kernel::Property<&T::GetLHC_NAZ, &T::SetLHC_NAZ>("LHC_NAZ"),
    kernel::Property<&T::GetLHP_OD, &T::SetLHP_OD>("LHP_OD"),
    kernel::Property<&T::GetLHP_DO, &T::SetLHP_DO>("LHP_DO"),
    kernel::Property<&T::GetGISDir, &T::SetGISDir>("GISDir"),
    kernel::Property<&T::GetORGDir, &T::SetORGDir>("ORGDir"),
};

// Indexed by the Script enum, so both must keep the same order and length. ChecksPass builds its
// message from the entry, and WriteTrumoGroup shows it as progress text.
constexpr const char* kScriptNames[] = {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"};

/// Objects written between two progress texts of a layer.
constexpr int kProgressStep = 50;
/// `Error` when the DTD lacks an element the geometry needs.
constexpr std::int32_t kDTDLacksElement = 1;

/// The layers of a group: the element each is written as, the layer of WorkEntity (none: WorkEntity itself), the
/// kind of objects and the group number that selects them.
struct GroupLayer
{
    // Looked up in the DTD by WriteLayer, which skips the layer when the DTD does not know the
    // name.
    const char* element;
    const char* layer;
    // Cast straight to the private enum Kind in WriteTrumoGroup, so these numbers must stay equal
    // to the order Point, Line, Area.
    int kind; ///< 0 points, 1 lines, 2 areas
    std::int32_t group;
};

// One child group of the Trumo element: the script that supplies the objects and the layers taken
// from its result.
struct GroupPlan
{
    int script;
    std::vector<GroupLayer> layers;
};

// The order of the rows is the order in which the groups appear inside the Trumo element, and the
// order in a row is the order of its layers. The list is built at the first call and shared
// afterwards, so callers may hold references and iterators into it.
const std::vector<GroupPlan>& TrumoGroups()
{
    static const std::vector<GroupPlan> groups = {
        {T::kLS, {{"B_LS", "B_LS", 0, 7500}, {"P_LS", "P_LS", 2, 7500}}},
        {T::kREV, {{"REV", nullptr, 2, 7600}}},
        {T::kKAT, {{"L_KAT", "L_KAT", 1, 8110}, {"P_KAT", "P_KAT", 2, 8110}}},
        {T::kPAR, {{"L_PAR", "L_PAR", 1, 8210}, {"P_PAR", "P_PAR", 2, 8210}}},
        {T::kSKP, {{"L_SKP", "L_SKP", 1, 8320}, {"P_SKP", "P_SKP", 2, 8320}}},
        {T::kZRO, {{"ZRO", nullptr, 1, 0}}},
        {T::kHOP, {{"HOP", nullptr, 2, 9200}}},
    };
    return groups;
}

/// The whole text as a number; 0 when it is none.
std::int32_t NumberOf(const std::string& text)
{
    // Parsing must use up the whole text: "012" gives 12, but "12a", " 12", an empty text and a
    // number beyond 32 bits give 0. Callers therefore cannot tell a real 0 from a text that is no
    // number.
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Turns decimal commas into points whatever the source of the number, so "12,5" becomes "12.5".
std::string WithPoints(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// One vertex as a complete B line; the caller passes the indent in so that a long run of vertices
// computes it once.
std::string PointLine(const std::string& indent, double x, double y)
{
    return indent + "<B S=\"" + forestplan::PointValue(x, y) + "\"/>";
}

using forest::plan::ElementKind;

/// The element's tag of the kind ("ODD").
std::string TagOf(ElementKind kind)
{
    return std::string(forest::plan::XmlElement(kind));
}

/// Whether a line opening the element `name` with the attribute `attribute` first opens an element of the kind by
/// its designation ("<ODD ODD=...").
bool OpensByDesignation(ElementKind kind, std::string_view name, std::string_view attribute)
{
    // A kind without a designation in the plan's table matches nothing.
    const forest::plan::PlanAttribute* designation = forest::plan::DesignationOf(kind);
    return designation && name == forest::plan::XmlElement(kind) && attribute == designation->xml;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInsertTrumoToXML, TXMLSaver, kInsertTrumoToXMLProperties);

// Defined here and not in the header, which just forward-declares the classes that the Ref members
// point at.
TInsertTrumoToXML::TInsertTrumoToXML() = default;
TInsertTrumoToXML::~TInsertTrumoToXML() = default;

Tgis_ForestModel* TInsertTrumoToXML::GetForestModel() const
{
    return m_forestModel.Get();
}

void TInsertTrumoToXML::SetForestModel(Tgis_ForestModel* model)
{
    m_forestModel = model;
}

TEntity* TInsertTrumoToXML::GetWorkEntity() const
{
    return m_workEntity.Get();
}

void TInsertTrumoToXML::SetWorkEntity(TEntity* entity)
{
    m_workEntity = entity;
}

// --- Line classes ---

TInsertTrumoToXML::LineClass TInsertTrumoToXML::ClassifyLine(const std::string& line)
{
    // Looks at the first tag of the line and nothing after it. For <ODD ODD="012"> the name is
    // "ODD", the attribute read up to the equals sign is "ODD" and the value is "012", which comes
    // back as kind 2 with "12". An end tag falls through to kind 0, because the slash takes the
    // first of the three letters.
    LineClass result;
    const std::size_t open = line.find('<');
    if (open == std::string::npos || open + 4 > line.size())
        return result;
    // The elements told apart here all have tags of three letters.
    const std::string name = line.substr(open + 1, 3);
    // The name must be followed by its attribute on the same line; an element whose designation
    // stands on a later line is not recognised as an opening.
    std::size_t at = open + 4;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    std::string attribute;
    while (at < line.size() && ((line[at] >= 'A' && line[at] <= 'Z') || line[at] == '_'))
        attribute += line[at++];
    // The value is the text between the first two quotes after the attribute name, and stays empty
    // when a quote is missing.
    std::string value;
    if (const std::size_t first = line.find('"', at); first != std::string::npos)
        if (const std::size_t second = line.find('"', first + 1); second != std::string::npos)
            value = line.substr(first + 1, second - first - 1);
    // The number is parsed and printed again, so leading zeros vanish and a value that is no
    // number becomes "0". The letter of a sub-compartment is passed on unchanged.
    if (OpensByDesignation(ElementKind::Unit, name, attribute))
        return {1, std::to_string(NumberOf(value))};
    if (OpensByDesignation(ElementKind::Compartment, name, attribute))
        return {2, std::to_string(NumberOf(value))};
    if (OpensByDesignation(ElementKind::SubCompartment, name, attribute))
        return {3, value};
    // These three are told by the tag letters alone, as they serve as markers and carry no value.
    if (name == "KBO")
        return {4, {}};
    if (name == "CES")
        return {5, {}};
    if (name == "VRS")
        return {6, {}};
    return result;
}

// --- Running ---

void TInsertTrumoToXML::DoIt()
{
    // Drops the element pointers of the previous run, so that names are looked up in the DTD model
    // as it now stands.
    m_elements.clear();
    TXMLTool::DoIt();
    // The copy loops stop as soon as Error is above 0, so a value left from an earlier run would
    // end this one at its first line.
    SetError(0);
    // Preparing is tested first and wins over the repair flag when both are set; it reads no
    // source file.
    if (m_preparing)
    {
        if (!PrepareChecksPass())
            return;
        OpenFile();
        RunPreparing();
        CloseFile();
        return;
    }
    if (!ChecksPass())
        return;
    OpenFile();
    bool commit = false;
    try
    {
        commit = m_repair ? CopyRepairing() : CopyInserting();
    }
    catch (...)
    {
        // CloseFile is skipped on this path, so the input stream is released here before the
        // exception goes on.
        m_source.reset();
        throw;
    }
    // A copy that stopped is never committed: the file that was there (maybe the source itself) stays.
    m_source.reset();
    // The source stream is closed before the commit because source and output may be the same
    // file, and an open stream could keep that file from being replaced.
    if (commit)
        CloseFile();
}

void TInsertTrumoToXML::OpenFile()
{
    // Resets all reading state together, so that a second run looks for the encoding again and
    // starts its progress at 0.
    if (!m_preparing)
    {
        // Binary mode keeps stream positions equal to byte counts, which the progress relies on;
        // NextLine then has to strip the carriage return itself.
        m_source = std::make_unique<std::ifstream>(kernel::ResolveStoredPath(m_sourceFileName), std::ios::binary);
        m_firstLine = true;
        m_sourceCodePage = platform::CodePage::Utf8;
        m_shown = 0;
    }
    // The DTD is expected beside the output under the same base name, so plan.xml goes with
    // plan.dtd. The repair mode leaves the DTD name as it is.
    if (m_preparing || !m_repair)
        GetDTD()->SetDTDFileName(kernel::ChangeFileExt(kernel::ResolveStoredPath(GetFileName()), ".dtd"));
    TXMLSaver::OpenFile();
}

void TInsertTrumoToXML::CloseFile()
{
    m_source.reset();
    TXMLSaver::CloseFile();
}

TDTDModelElement* TInsertTrumoToXML::Element(const std::string& name)
{
    // A failed lookup is cached as null too, so a name missing from the DTD is searched for once
    // per run. Callers must test the result.
    const auto found = m_elements.find(name);
    if (found != m_elements.end())
        return found->second;
    TDTDModelElement* element = GetDTD()->GetDTDElements()->FindModel(name, false);
    m_elements.emplace(name, element);
    return element;
}

bool TInsertTrumoToXML::ChecksPass()
{
    // Conditions are tried in order and the first failure is the one shown. All scripts are
    // required, in the repair mode as well, although that mode runs just KOM and VOD. An empty VOD
    // entry gives "ImportVODScript není definován!".
    std::string failure;
    if (!m_forestModel)
        failure = "ForestModel missing!";
    else if (!Element(forestplan::OutlineOf(TagOf(ElementKind::Unit))))
        failure = "DTD Error!";
    else if (m_sourceFileName.empty() || !platform::FileExists(kernel::ResolveStoredPath(m_sourceFileName)))
        failure = "Source XML missing!";
    else
        for (int script = 0; script < kScriptCount && failure.empty(); ++script)
            if (m_scripts[script].empty())
                failure = std::string("Import") + kScriptNames[script] + "Script není definován!";
    if (failure.empty())
        return true;
    platform::Notify().ShowInformation(failure);
    return false;
}

bool TInsertTrumoToXML::PrepareChecksPass()
{
    // Demands are tied to the flags: ZRO needs both the model and its script, PAR and SKP need
    // their scripts. A flagged group of another kind with an empty script is not reported here;
    // RunScript yields no WorkEntity for it and the group is left out.
    std::string failure;
    if (!Element("Trumo"))
        failure = "DTD Error!";
    else if (m_pre[kZRO] && !m_forestModel)
        failure = "ForestModel missing!";
    else if (m_pre[kZRO] && m_scripts[kZRO].empty())
        failure = "ImportZROScript není definován!";
    else if (m_pre[kPAR] && m_scripts[kPAR].empty())
        failure = "ImportPARScript není definován!";
    else if (m_pre[kSKP] && m_scripts[kSKP].empty())
        failure = "ImportSKPScript není definován!";
    if (failure.empty())
        return true;
    platform::Notify().ShowInformation(failure);
    return false;
}

bool TInsertTrumoToXML::NextLine(std::string& line)
{
    if (!m_source || !std::getline(*m_source, line))
        return false;
    // Source files may have either kind of line end, and the remaining carriage return would
    // otherwise be copied into the output line.
    if (line.ends_with('\r'))
        line.pop_back();
    if (m_firstLine)
    {
        // The copy keeps the source's prolog, so its bytes follow the source's own declaration.
        m_firstLine = false;
        // The declaration must stand at the very start of the first line. Without one, or with an
        // encoding name that is not known, the text is taken as UTF-8.
        if (line.starts_with("<?xml"))
            m_sourceCodePage =
                persistence::XmlCodePageOf(persistence::DeclaredEncoding(line)).value_or(platform::CodePage::Utf8);
    }
    // Runs after the declaration was read, so the first line is itself converted with the page it
    // declares.
    if (m_sourceCodePage != platform::CodePage::Utf8)
        line = platform::ToUtf8(line, m_sourceCodePage);
    return true;
}

void TInsertTrumoToXML::FollowProgress()
{
    // After a last line without a line end the stream is at its end and tellg gives -1, which
    // fails the comparison and leaves the progress where it was. Positions are capped like the
    // total, so both stop at 2147483647 for a larger file.
    if (const std::streamoff at = m_source->tellg(); at > m_shown)
    {
        m_shown = static_cast<std::int32_t>(std::min<std::streamoff>(at, INT32_MAX));
        SetProgress(m_shown);
    }
}

// The constant false lets a copy loop report and stop in one return statement, and DoIt then skips
// the commit.
bool TInsertTrumoToXML::Fatal(const std::string& message)
{
    platform::Notify().ShowInformation(message);
    EndProgress();
    return false;
}

// --- Insert mode ---

bool TInsertTrumoToXML::CopyInserting()
{
    // The size in bytes is found by seeking to the end; the stream must go back to 0 before the
    // first NextLine.
    m_source->seekg(0, std::ios::end);
    const auto size = static_cast<std::int32_t>(std::min<std::streamoff>(m_source->tellg(), INT32_MAX));
    m_source->seekg(0);
    StartProgress("Trumo do XML", 0, size);
    SetProgressText("Import LHC ODD DIL...");
    // Runs before any line is read, ahead of the model lookups in the loop. Its WorkEntity is not
    // used, so the result is ignored, and the empty name keeps the progress text set above.
    RunScript(kLHC, {});
    bool groupsWritten = false;
    std::string compartment;
    std::string line;
    while (NextLine(line))
    {
        FollowProgress();
        // Once the groups are in, the rest is copied without classifying, so further KBO lines
        // cannot insert them a second time.
        if (groupsWritten)
        {
            WriteLine(line);
            continue;
        }
        const LineClass lineClass = ClassifyLine(line);
        switch (lineClass.kind)
        {
        case 1: {
            WriteLine(line);
            SetProgressText("Zasunutí JPRL_OBRAZů LHC " + lineClass.value);
            Tgis_LHC* lhc = m_forestModel->FindLHC(NumberOf(lineClass.value));
            if (!lhc)
                return Fatal("Osudná chyba! LHC " + lineClass.value + " v modelu není!");
            // Must come before any compartment is looked up, since those searches pass no unit to
            // the model.
            m_forestModel->SetActualLHC(lhc);
            // The start tag was copied as plain text and did not move the level, so the depth is
            // set outright: 2 inside the unit, 3 inside a compartment, 4 inside a sub-compartment.
            SetLevel(2);
            WriteUnitOutline(forestplan::OutlineOf(TagOf(ElementKind::Unit)), lhc);
            break;
        }
        case 2: {
            WriteLine(line);
            // Kept for the texts of the sub-compartment lines that follow, which carry just their
            // letter.
            compartment = lineClass.value;
            SetProgressText("Zasunutí JPRL_OBRAZů ODD " + compartment);
            m_forestModel->SetActualLS(nullptr);
            Tgis_Oddeleni* odd = m_forestModel->FindOddeleni(NumberOf(compartment));
            if (!odd)
                return Fatal("Osudná chyba! Oddelení " + compartment + " v modelu není!");
            SetLevel(3);
            WriteUnitOutline(forestplan::OutlineOf(TagOf(ElementKind::Compartment)), odd);
            break;
        }
        case 3: {
            WriteLine(line);
            SetProgressText("Zasunutí JPRL_OBRAZů ODD " + compartment + " DIL " + lineClass.value);
            // The letter is passed without a compartment number, so the search depends on the unit
            // and compartment lines having been handled first.
            Tgis_Dilec* dil = m_forestModel->FindDilec(lineClass.value);
            if (!dil)
                return Fatal("Osudná chyba! Dílec " + compartment + " " + lineClass.value + " v modelu není!");
            SetLevel(4);
            WriteUnitOutline(forestplan::OutlineOf(TagOf(ElementKind::SubCompartment)), dil);
            break;
        }
        // The marker line is held back until the groups are written, which puts them in front of
        // it, in the order KOM, VOD, VRS, Trumo.
        case 4:
            SetProgressText("Trumo...");
            SetLevel(2);
            WriteKOM();
            WriteVOD();
            WriteVRS();
            WriteTrumo(false);
            SetProgressText("Kartografie...");
            WriteLine(line);
            groupsWritten = true;
            break;
        default:
            WriteLine(line);
        }
        // Tested after the line was handled, which catches an error set by an outline or by a
        // layer written for this same line.
        if (GetError() > 0)
            return Fatal("Osudná chyba! Element DTD nebo co!");
    }
    EndProgress();
    return true;
}

// --- Repair mode ---

bool TInsertTrumoToXML::CopyRepairing()
{
    m_source->seekg(0, std::ios::end);
    const auto size = static_cast<std::int32_t>(std::min<std::streamoff>(m_source->tellg(), INT32_MAX));
    m_source->seekg(0);
    StartProgress("Trumo do XML Oprava", 0, size);
    SetProgressText("Hledání VOD KOM...");
    // Three flags steer the copy. Lines are copied until the first CES line, dropped from there on
    // (these are the old KOM and VOD groups), and copied unchanged again once rest is set. With
    // the lines A, CES, PTK, VRS, B the output is A, the new groups, VRS, B.
    bool metCES = false;
    bool metVRS = false;
    bool rest = false;
    std::string line;
    while (NextLine(line))
    {
        FollowProgress();
        if (rest)
        {
            WriteLine(line);
            continue;
        }
        const int kind = ClassifyLine(line).kind;
        // Further CES lines belong to the stretch being dropped, so the text is shown for the
        // first one alone.
        if (kind == 5 && !metCES)
        {
            metCES = true;
            SetProgressText("VOD KOM nalezeno - hledání VRS");
        }
        // The first VRS line marks the end of the old groups; the new ones go in front of it and
        // the line itself is kept.
        if (kind == 6)
        {
            metVRS = true;
            SetProgressText("Oprava ...");
            SetLevel(2);
            WriteKOM();
            WriteVOD();
            SetProgressText("kopírování zbytku...");
            WriteLine(line);
            rest = true;
        }
        else if (kind == 4)
        {
            // Reaching KBO before any VRS line means that the place for the groups was not found,
            // so the search ends and nothing is inserted.
            SetProgressText("ALE ALE...");
            SetProgressText("Kartografie...VOD KOM nebo VRS chybí...");
            WriteLine(line);
            rest = true;
        }
        else if (!metCES)
            WriteLine(line);
        if (GetError() > 0)
            return Fatal("Osudná chyba! Element DTD nebo co!");
    }
    EndProgress();
    // Both markers must have been met for the repair to end without a message.
    if (metCES && metVRS)
        return true;
    platform::Notify().ShowInformation(
        "Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro Trumo, že?!");
    // The old groups were dropped from the first CES line on and nothing took their place: the source stays.
    return !metCES;
}

// --- Preparing mode ---

void TInsertTrumoToXML::RunPreparing()
{
    // Names just these three flags; other flagged groups are written but do not show in the title.
    // With PAR and ZRO set it reads "Trumo do XML - PAR ZRO".
    std::string title = "Trumo do XML -";
    for (const auto& [flag, name] : {std::pair{kPAR, " PAR"}, std::pair{kSKP, " SKP"}, std::pair{kZRO, " ZRO"}})
        if (m_pre[flag])
            title += name;
    StartProgress(title, 0, 0);
    TXMLSaver::WriteHeader();
    WriteLine("<?ISLH " + m_islhVersion + " LHP $ ?>");
    // The folder is cut off because the document refers to the DTD by bare name, the same name
    // that OpenFile gave to the DTD model.
    const std::string dtdName =
        kernel::ExtractFileName(kernel::ChangeFileExt(kernel::ResolveStoredPath(GetFileName()), ".dtd"));
    WriteLine("<!DOCTYPE Trumo SYSTEM \"" + dtdName + "\">");
    TDTDModelElement* root = Element("DATAISLH");
    if (root)
    {
        // One model element serves for every tag of its name, so values from an earlier use are
        // cleared before the tag is written.
        root->ClearAttributeValues();
        WriteStartTag(root);
        if (TDTDModelElement* lhc = Element(TagOf(ElementKind::Unit)))
        {
            lhc->ClearAttributeValues();
            // The header's attributes this tool is given (the unit's code, its name and the plan's years), each by
            // the name the plan's table gives it in the file.
            Txs_Attributes* attributes = lhc->GetAttributes();
            for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(ElementKind::Unit))
                if (!row->xml.empty())
                    if (const kernel::PropInfo* info = forestplan::PublishedProperty(*this, row->property))
                        attributes->SetAttributeValue(row->xml, forestplan::PropertyText(*this, info));
            WriteStartTag(lhc);
            WriteTrumo(true);
            WriteEndTag(lhc);
        }
        WriteEndTag(root);
    }
    EndProgress();
}

// --- Outlines ---

void TInsertTrumoToXML::WriteUnitOutline(const std::string& outlineName, TGeometryElement* unit)
{
    // Both elements are checked before the first tag, so a lacking DTD leaves no half-written
    // outline; the Error value makes the calling loop stop. A unit without area geometry still
    // gets its outline element, but an empty one.
    TDTDModelElement* outline = Element(outlineName);
    if (!outline || !Element("MP"))
    {
        SetError(kDTDLacksElement);
        return;
    }
    WriteStartTag(outline);
    if (TGeometry* geometry = unit->GetGeometry(); geometry && geometry->Is<TAreaElement>())
    {
        WriteLine(GetIndent() + "<MP>");
        IncLevel();
        WriteAreaParts(*geometry);
        DecLevel();
        WriteLine(GetIndent() + "</MP>");
    }
    WriteEndTag(outline);
}

void TInsertTrumoToXML::WriteAreaParts(TGeometry& geometry)
{
    // Each part is one P holding the outer ring first and then its holes. Children of the holes
    // entity that are not areas are passed over.
    const auto writePart = [&](TAreaElement& area) {
        WriteLine(GetIndent() + "<P>");
        IncLevel();
        WriteRing(area);
        if (THolesEntity* holes = area.GetHoles())
            forestplan::ForEachChild(holes, [&](TElement& hole) {
                if (hole.Is<TAreaElement>())
                    WriteRing(static_cast<TGeometry&>(hole));
            });
        DecLevel();
        WriteLine(GetIndent() + "</P>");
    };
    // Tested first, because the callers let through anything that counts as an area, including one
    // made of several parts. The plain cast in the other branch relies on that same test by the
    // callers.
    if (auto* parts = dynamic_cast<TMultiAreaElement*>(&geometry))
    {
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (TAreaElement* part = parts->GetAreaElement(i))
                writePart(*part);
    }
    else
        writePart(static_cast<TAreaElement&>(geometry));
}

void TInsertTrumoToXML::WriteRing(const TGeometry& ring)
{
    // The cast is unchecked: callers must pass a ring that is a poly element.
    space::VertexReader vertices(static_cast<const TPolyElement&>(ring));
    WriteLine(GetIndent() + "<L>");
    IncLevel();
    const std::string indent = GetIndent();
    // Runs one step past the last vertex and writes vertex 0 again to close the ring, so 3
    // vertices give 4 points. The second condition keeps an empty ring from reading a vertex that
    // does not exist.
    for (int i = 0; i <= vertices.Count() && vertices.Count() > 0; ++i)
    {
        const TDoubleCoord point = space::VertexValue(vertices.At(i == vertices.Count() ? 0 : i));
        WriteLine(PointLine(indent, point.X, point.Y));
    }
    DecLevel();
    WriteLine(GetIndent() + "</L>");
}

// --- Groups ---

bool TInsertTrumoToXML::RunScript(int script, const std::string& name)
{
    // Cleared first, so that a script which sets nothing is not mistaken for one that delivered,
    // with the previous group's objects written again.
    m_workEntity = nullptr;
    if (!name.empty())
        SetProgressText("Import " + name + " ...");
    if (!m_scripts[script].empty())
    {
        // Posting just queues the request; pumping the messages lets it be handled, and WorkEntity
        // be set, before the result is read below.
        PostTextMsg(tm_RunScript, m_scripts[script]);
        kernel::PumpMessages();
    }
    return static_cast<bool>(m_workEntity);
}

TEntity* TInsertTrumoToXML::Layer(const std::string& name)
{
    // Searches the direct children and returns the first match. A null result is allowed, as
    // WriteLayer then writes nothing.
    TEntity* work = m_workEntity.Get();
    for (int i = 0; work && i < work->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(work->Get(i)); layer && layer->GetName() == name)
            return layer;
    return nullptr;
}

void TInsertTrumoToXML::WriteKOM()
{
    if (!RunScript(kKOM, "KOM"))
        return;
    // Both kinds of line lie directly in WorkEntity and are separated by group number alone.
    WriteLayer("CES", m_workEntity.Get(), Kind::Line, 2100);
    WriteLayer("PRU", m_workEntity.Get(), Kind::Line, 2200);
}

void TInsertTrumoToXML::WriteVOD()
{
    if (!RunScript(kVOD, "VOD"))
        return;
    WriteLayer("PTK", Layer("PTK"), Kind::Line, 3100);
    WriteLayer("RN", Layer("RN"), Kind::Area, 3200);
}

void TInsertTrumoToXML::WriteVRS()
{
    if (!RunScript(kVRS, "VRS"))
        return;
    // Lines and points share the group number 5100, so the layer name and the kind of geometry
    // tell them apart.
    WriteLayer("VRS", Layer("VRS"), Kind::Line, 5100);
    WriteLayer("KOT", Layer("KOT"), Kind::Point, 5100);
}

void TInsertTrumoToXML::WriteTrumo(bool prepared)
{
    TDTDModelElement* trumo = Element("Trumo");
    if (!trumo)
        return;
    trumo->ClearAttributeValues();
    WriteStartTag(trumo);
    // The flags count just in the preparing mode; the insert mode writes each group whose script
    // delivers a WorkEntity.
    for (const GroupPlan& group : TrumoGroups())
        if (!prepared || m_pre[group.script])
            WriteTrumoGroup(group.script);
    WriteEndTag(trumo);
}

void TInsertTrumoToXML::WriteTrumoGroup(int script)
{
    const auto plan = std::find_if(TrumoGroups().begin(), TrumoGroups().end(),
                                   [script](const GroupPlan& group) { return group.script == script; });
    // Tests the plan before running the script, so an index without a row in TrumoGroups has no
    // side effects.
    if (plan == TrumoGroups().end() || !RunScript(script, kScriptNames[script]))
        return;
    for (const GroupLayer& layer : plan->layers)
        WriteLayer(layer.element, layer.layer ? Layer(layer.layer) : m_workEntity.Get(), static_cast<Kind>(layer.kind),
                   layer.group);
}

void TInsertTrumoToXML::WriteLayer(const std::string& name, TEntity* layer, Kind kind, std::int32_t group)
{
    TDTDModelElement* element = Element(name);
    const std::string outlineName = forestplan::OutlineOf(name);
    // A layer that is absent, or that the DTD does not provide for, is skipped without setting
    // Error, so the copy goes on.
    if (!layer || !element || !element->HasChild(outlineName))
        return;
    TDTDModelElement* outline = Element(outlineName);
    if (!outline)
        return;
    const int count = layer->ElementsCount();
    for (int i = 0; i < count; ++i)
    {
        // Counts from 0 up to the last index: 120 CES objects give "CES 0/119", "CES 50/119" and
        // "CES 100/119".
        if (i % kProgressStep == 0)
            SetProgressText(name + " " + std::to_string(i) + "/" + std::to_string(count - 1));
        auto* object = dynamic_cast<TGeometryElement*>(layer->Get(i));
        TGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        // A layer may mix kinds of geometry; the check also makes the unchecked casts further down
        // valid.
        const bool fits = kind == Kind::Point  ? geometry->Is<TPointElement>()
                          : kind == Kind::Line ? geometry->Is<TPolyLineElement>()
                                               : geometry->Is<TAreaElement>();
        if (!fits)
            continue;
        const std::int32_t objectGroup = object->GetGroup();
        // Areas must match the number exactly, while lines and points accept every object when
        // group is 0, as the ZRO row asks.
        if (kind == Kind::Area ? objectGroup != group : group != 0 && objectGroup != group)
            continue;
        // Checked before the start tag, and not until an area is really due, so a layer with no
        // matching areas does not stop the run over a missing MP.
        if (kind == Kind::Area && !Element("MP"))
        {
            SetError(kDTDLacksElement);
            return;
        }

        element->ClearAttributeValues();
        Txs_Attributes* attributes = element->GetAttributes();
        // The DTD decides which attributes are filled: each takes the object's property of the
        // same name, except that names ending in _ZNACKA read Znacka and those ending in _UHELZN
        // read Angle. Angles and PARVYM also get decimal points.
        for (int a = 0; attributes && a < attributes->ElementsCount(); ++a)
        {
            Txs_Attribute* attribute = attributes->GetAttribute(a);
            if (!attribute)
                continue;
            const std::string attributeName = attribute->GetName();
            std::string value;
            if (attributeName.ends_with("_ZNACKA"))
                value = forestplan::PropertyValue(*object, forestplan::PublishedProperty(*object, "Znacka"), "Znacka");
            else if (attributeName.ends_with("_UHELZN"))
                value = WithPoints(
                    forestplan::PropertyValue(*object, forestplan::PublishedProperty(*object, "Angle"), "Angle"));
            else if (attributeName == "PARVYM")
                value = WithPoints(
                    forestplan::PropertyValue(*object, forestplan::PublishedProperty(*object, "PARVYM"), "PARVYM"));
            else
                value = forestplan::PropertyValue(*object, forestplan::PublishedProperty(*object, attributeName),
                                                  attributeName);
            attribute->SetValue(value);
        }

        WriteStartTag(element);
        WriteStartTag(outline);
        // Areas reuse the ring writer of the unit outlines. A point is written at its reference
        // position, wrapped in MB when the DTD gives the outline such a child and as a bare B line
        // otherwise.
        if (kind == Kind::Area)
        {
            WriteLine(GetIndent() + "<MP>");
            IncLevel();
            WriteAreaParts(*geometry);
            DecLevel();
            WriteLine(GetIndent() + "</MP>");
        }
        else if (kind == Kind::Line)
        {
            space::VertexReader vertices(static_cast<const TPolyElement&>(*geometry));
            WriteLine(GetIndent() + "<ML> <L>");
            IncLevel();
            const std::string indent = GetIndent();
            // A line stays open, unlike a ring, so 3 vertices give exactly 3 points.
            for (int v = 0; v < vertices.Count(); ++v)
            {
                const TDoubleCoord point = space::VertexValue(vertices.At(v));
                WriteLine(PointLine(indent, point.X, point.Y));
            }
            DecLevel();
            WriteLine(GetIndent() + "</L> </ML>");
        }
        else if (outline->HasChild("MB"))
            WriteLine(GetIndent() + "<MB> <B S=\"" + forestplan::PointValue(geometry->GetRefX(), geometry->GetRefY()) +
                      "\"/> </MB>");
        else
            WriteLine(PointLine(GetIndent(), geometry->GetRefX(), geometry->GetRefY()));
        WriteEndTag(outline);
        WriteEndTag(element);
    }
}
