/*
 * Reads cadastral exchange files row by row and builds boundary lines, parcel parts and label
 * texts from them. LoadFile sends one or two files through ReadFile, which decodes each row and
 * passes it to ReadLine; that method picks a reader by the letter after "&". The readers share
 * parser state held in members: the section or object, the open line, the open area and the hole
 * mode. A line grows point by point and is settled by FinishLine, which must run before that state
 * changes. What a load places is recorded, so ForgetLoad can take it back if reading fails.
 */
#include "exchange/cadastral/TCreateParcelModelFromDKM.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/TtmpText.h"
#include "graphics/ModelRange.h"
#include "kernel/CodePage.h"
#include "kernel/CzechCollation.h"
#include "kernel/ElementHandle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/FileNameParts.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TAreaPointPlacer.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using K = TCreateParcelModelFromDKM;

constexpr kernel::PropInfo kCreateParcelModelFromDKMProperties[] = {
    kernel::Property<&K::GetVGI, &K::SetVGI>("VGI"),
    kernel::Property<&K::GetFileName1, &K::SetFileName1>("FileName1"),
    kernel::Property<&K::GetRCoord, &K::SetRCoord>("RCoord"),
};

/// The kind code of a parcel boundary line.
constexpr std::int32_t kParcelLineKind = 219;
/// The text attribute value of a building parcel.
constexpr std::int32_t kBuildingParcelKind = 28;

// A zero byte counts as a blank too, so it separates tokens instead of becoming part of a number
// or name.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n';
}

// Tokens::Next gives an empty string past the end of a row, so a missing coordinate or offset
// reads as 0.
double NumberOf(const std::string& token)
{
    return token.empty() ? 0.0 : kernel::StrToExtended(token);
}

// Text that is no whole number, or one outside 32 bits, gives 0. Callers therefore treat 0 as "no
// value": ReadPoint, for one, turns a kind of 0 into the parcel line kind.
std::int32_t IntegerOf(const std::string& token)
{
    std::int64_t value = 0;
    return kernel::TryReadWholeNumber(token, INT32_MIN, INT32_MAX, value) ? static_cast<std::int32_t>(value) : 0;
}

/// A point or a file the load refuses; its text is the message the user sees.
class RefusedFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

/// The tokens of one line, separated by runs of blanks, read from the front.
struct TCreateParcelModelFromDKM::Tokens
{
    // Copies the tokens out, so the row need not outlive the object. A row "L  10.5<tab>20 T=3"
    // gives "L", "10.5", "20" and "T=3"; a row of blanks gives no token at all.
    explicit Tokens(std::string_view line)
    {
        std::size_t i = 0;
        while (i < line.size())
        {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            if (i > start)
                items.emplace_back(line.substr(start, i - start));
        }
    }
    bool AtEnd() const { return next >= items.size(); }
    std::string Next() { return AtEnd() ? std::string() : items[next++]; }
    double Number() { return NumberOf(Next()); }
    /// The next token as name and value; false (token left unread) when it holds no "=".
    bool NameValue(std::string& name, std::string& value)
    {
        // "T=3" gives the name "T" and the value "3" and moves on. A token such as "P" stays
        // unread, so a loop over pairs ends at the first token that is not one, and the caller can
        // still read it.
        if (AtEnd())
            return false;
        const std::string& token = items[next];
        const std::size_t equals = token.find('=');
        if (equals == std::string::npos)
            return false;
        name = std::string(platform::Trim(std::string_view(token).substr(0, equals), " \t"));
        value = std::string(platform::Trim(std::string_view(token).substr(equals + 1), " \t"));
        ++next;
        return true;
    }

    std::vector<std::string> items;
    std::size_t next = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TCreateParcelModelFromDKM, TCreateParcelModelFromDGN, kCreateParcelModelFromDKMProperties);

void TCreateParcelModelFromDKM::Destroy()
{
    // The open line is a child of the tool only until FinishLine takes it off, so a line still
    // open here has to be freed by the tool itself.
    if (TPolyLineElement* line = m_line.Get())
        FreeElement(line);
    TCreateParcelModelFromDGN::Destroy();
}

void TCreateParcelModelFromDKM::CheckFile()
{
    TCreateParcelModelFromDGN::CheckFile();
    if (GetError() >= 1)
        return;
    // The extension can only switch the flag on: a VGI flag already set through the property is
    // kept whatever the file is called.
    if (!m_vgi)
        m_vgi = kernel::UpperCase(kernel::ExtractFileExt(GetFileName())) == ".VGI";
    // The overload with an error code reports a failed file query as "not a file" instead of
    // throwing out of the check.
    std::error_code error;
    if (!m_fileName1.empty() && !std::filesystem::is_regular_file(m_fileName1, error))
    {
        platform::Notify().ShowError("Soubor " + m_fileName1 + " neexistuje .. KONEC!");
        SetError(1);
    }
}

void TCreateParcelModelFromDKM::LoadFile()
{
    // These resets and the snapshot of the model must come before the first row is read.
    // ForgetLoad frees whatever is in m_placed and each parcel, group or area missing from the
    // snapshot, so leftovers of an earlier load would be mistaken for this one's.
    ResetTexts("TXTs");
    m_placed.clear();
    m_objectParts.clear();
    RememberModel();
    bool read = false;
    std::string refusal;
    try
    {
        // The second file is read only after the first succeeded, and a failure in either one
        // takes back the results of both.
        read = ReadFile(GetFileName());
        if (read && !m_fileName1.empty())
        {
            EndProgress();
            kernel::PumpMessages();
            StartProgress("Import Parcel z " + m_fileName1, 0, 0);
            SetProgressText("Soubor č.2...");
            read = ReadFile(m_fileName1);
        }
    }
    catch (const RefusedFile& error)
    {
        refusal = kernel::SayError(error);
        read = false;
    }
    catch (const std::exception&)
    {
        // A load broken off half way is taken back whole, as one whose file failed.
        read = false;
    }
    if (!read)
    {
        // A refused file brings its own message; every other failure, including an exception of
        // another kind, leaves the refusal empty and gets the general text.
        ForgetLoad();
        SetError(1);
        platform::Notify().ShowError(refusal.empty() ? "při načítání souboru nastala neznámá katastrofa, operace končí!"
                                                     : refusal);
        return;
    }
    // Each entry pairs a part with the number of lines FinishLine credited to it. Parts that no
    // longer exist are passed over.
    std::string withoutLines;
    for (const auto& [part, lines] : m_objectParts)
        if (lines == 0 && part.Get())
            withoutLines += (withoutLines.empty() ? "" : ", ") + part.Get()->GetName();
    if (!withoutLines.empty())
        PostTextMsg(tm_Protocol, "Parcely bez hraničních linií (text před liniemi objektu): " + withoutLines);
    m_objectParts.clear();
    // AfterLoad runs first so that lines a derived reader builds only once all rows are known are
    // already in their layers when the dialog and the sheet transformation follow.
    AfterLoad();
    RunUserDialog();
    TransformBySheets();
    UpdateLayer(GetLIN_PAR());
}

bool TCreateParcelModelFromDKM::ReadFile(const std::string& fileName)
{
    if (!platform::IsRegularFile(fileName))
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(fileName, error);
    SetMaxProgress(error ? 0 : static_cast<std::int32_t>(std::min<std::uintmax_t>(size, INT32_MAX)));
    // Section, object and open line belong to one file, so the second file does not start inside
    // the last object of the first. Row and record counts restart as well, because messages and
    // the refusal speak of a single file.
    m_section = 0;
    m_object.clear();
    if (TPolyLineElement* line = m_line.Get())
        FreeElement(line);
    m_line.Reset();
    m_readingFile = fileName;
    m_row = 0;
    m_records = 0;
    std::uintmax_t position = 0;
    std::uintmax_t shown = 0;
    std::string raw;
    while (std::getline(in, raw))
    {
        ++m_row;
        // Counted before the carriage return is cut off, with 1 added for the newline getline
        // removed, so the position follows the bytes on disk.
        position += raw.size() + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // The code page is looked up anew for each row, so a reader that changes it while handling
        // a header row affects the rows after it.
        ReadLine(kernel::ConvertCodePage(raw, m_codePage, platform::CodePage::Utf8));
        // Progress moves on only after more than 64 KiB of further input, which keeps message
        // pumping from slowing down the reading of short rows.
        if (position > shown + 65536)
        {
            shown = position;
            SetProgress(static_cast<std::int32_t>(std::min<std::uintmax_t>(position, INT32_MAX)));
            kernel::PumpMessages();
        }
    }
    // A line is normally closed by the row that follows it; the last line of the file has none and
    // would be lost without this call.
    FinishLine();
    // Reaching the end of the file also ends the loop but does not set bad(), which stands for a
    // real read error.
    if (in.bad())
        return false;
    if (std::string refusal = RefusalOfFileRead(fileName); !refusal.empty())
        throw RefusedFile(std::move(refusal));
    return true;
}

std::string TCreateParcelModelFromDKM::RefusalOfFileRead(const std::string& fileName)
{
    // Read as a drawing, a letter gives an empty parcel model, which would pass for a cadastre without parcels.
    if (m_records > 0)
        return {};
    return "Soubor " + fileName +
           " neobsahuje data výměnného formátu grafických informací (VGI): nemá jediný záznam \"&\". Model parcel "
           "zůstal beze změny.";
}

void TCreateParcelModelFromDKM::CheckCoordinates(double a, double b) const
{
    if (graphics::FitsModelRange(a) && graphics::FitsModelRange(b))
        return;
    throw RefusedFile("Soubor " + m_readingFile + ", řádek " + std::to_string(m_row) +
                      ": souřadnice leží mimo rozsah mapy (nejvýše " +
                      kernel::FloatToStr(graphics::kLargestModelCoordinate / 1000) + " km od počátku), operace končí!");
}

void TCreateParcelModelFromDKM::ForgetLoad()
{
    // Freed in the reverse order of placing. Each reference is asked for its element first, and an
    // element that is already gone is skipped.
    for (auto it = m_placed.rbegin(); it != m_placed.rend(); ++it)
        if (TElement* element = it->Get())
            kernel::Free(element);
    m_placed.clear();
    m_objectParts.clear();
    FreeModelUnitsOfLoad();
    if (TOwnerEntity* texts = GetTexts())
        texts->FreeAll();
}

namespace {

/// Every element below `entity`, each once, parents before their children.
void CollectTree(TEntity& entity, std::vector<TElement*>& found, std::unordered_set<TElement*>& seen)
{
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        TElement* child = entity.Get(i);
        // An element may hang under several owners. The set lists it once and also ends the
        // recursion if two entities contain each other.
        if (!child || !seen.insert(child).second)
            continue;
        found.push_back(child);
        if (auto* inner = dynamic_cast<TEntity*>(child))
            CollectTree(*inner, found, seen);
    }
}

std::vector<TElement*> ModelTree(Tgis_ParcelModel& model)
{
    std::vector<TElement*> found;
    std::unordered_set<TElement*> seen;
    CollectTree(model, found, seen);
    return found;
}

} // namespace

void TCreateParcelModelFromDKM::RememberModel()
{
    // Anything in the model that is not in this set counts as made by the load when
    // FreeModelUnitsOfLoad compares later.
    m_modelBefore.clear();
    if (Tgis_ParcelModel* model = GetParcelModel())
        for (TElement* element : ModelTree(*model))
            m_modelBefore.insert(kernel::HandleOf(element));
}

void TCreateParcelModelFromDKM::FreeModelUnitsOfLoad()
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    // Parcels before their groups and areas: a parcel is held by its area and by its group.
    std::vector<kernel::Ref<TElement>> parcels, groups, areas;
    // References are gathered first and freed afterwards, because the tree is a list of raw
    // pointers and freeing inside this loop could leave later entries dangling.
    for (TElement* element : ModelTree(*model))
    {
        if (m_modelBefore.count(kernel::HandleOf(element)))
            continue;
        if (dynamic_cast<Tgis_Parcela*>(element))
            parcels.emplace_back(element);
        else if (dynamic_cast<Tgis_SkupinaParcel*>(element))
            groups.emplace_back(element);
        else if (dynamic_cast<Tgis_Katastr*>(element))
            areas.emplace_back(element);
    }
    for (auto* list : {&parcels, &groups, &areas})
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            if (TElement* element = it->Get())
                kernel::Free(element);
    m_modelBefore.clear();
}

// Nothing is left to do for this format, as FinishLine places each line while the file is read.
void TCreateParcelModelFromDKM::AfterLoad() {}

bool TCreateParcelModelFromDKM::InLines() const
{
    return m_vgi ? m_object == "KLADPAR" : m_section == 1;
}

bool TCreateParcelModelFromDKM::InTexts() const
{
    // Same condition as InLines for VGI, since one object holds both lines and text. ReadText then
    // changes the object name, which ends both states until the next "&O" record.
    return m_vgi ? m_object == "KLADPAR" : m_section == 2;
}

void TCreateParcelModelFromDKM::ReadLine(const std::string& line)
{
    Tokens tokens(line);
    if (tokens.AtEnd())
        return;
    const std::string first = tokens.Next();
    if (first.size() >= 2 && first[0] == '&')
    {
        ++m_records;
        // Each "&" record ends the open line, and this has to happen before the switch: "&A" opens
        // a new area and "&O" changes the object, while the finished line still belongs to the
        // previous one.
        FinishLine();
        switch (first[1])
        {
        case 'V':
            ReadHeader(tokens);
            break;
        case 'D':
        {
            std::string name;
            std::string value;
            while (tokens.NameValue(name, value))
                if (name == "S")
                {
                    SetCoordinateSystem(IntegerOf(value));
                    if (GetCoordinateSystem() == 2 || GetCoordinateSystem() == 3)
                        SetTrafoRequired(true);
                    break;
                }
            break;
        }
        // The flag is the sixth token after the record name. With four tokens or fewer the RCoord
        // property keeps its value; with five the flag becomes false, because the missing sixth
        // reads as empty.
        case 'R':
            for (int i = 0; i < 4; ++i)
                tokens.Next();
            if (!tokens.AtEnd())
            {
                tokens.Next();
                m_rCoord = tokens.Next() == "R";
            }
            break;
        case 'U':
            m_section = IntegerOf(tokens.Next());
            break;
        case 'O':
            m_object = kernel::UpperCase(tokens.Next());
            break;
        case 'L':
            if (InLines() && tokens.Next() == "P")
            {
                StartLine();
                ReadPoint(tokens);
            }
            break;
        case 'T':
            if (InTexts())
                ReadText(tokens);
            break;
        case 'A':
            ReadAttribute(tokens);
            break;
        default:
            break;
        }
        return;
    }
    // Rows without "&" continue the record before them and matter only for lines; elsewhere they
    // are ignored.
    if (!InLines())
        return;
    if (first == "P")
    {
        FinishLine();
        StartLine();
        ReadPoint(tokens);
    }
    else if (first == "NL")
    {
        // The line is finished before the hole mode flips, so it goes to the ring it was read for,
        // and the new line goes to the other one.
        FinishLine();
        ToggleHole();
        StartLine();
        ReadPoint(tokens);
    }
    else if (first == "L")
        ReadPoint(tokens);
}

void TCreateParcelModelFromDKM::ReadHeader(Tokens& tokens)
{
    SetKU_KOD(kernel::StringToInteger(tokens.Next()));
    m_offset1 = tokens.Number();
    m_offset2 = tokens.Number();
    while (!tokens.AtEnd())
    {
        // Each further token of four or more characters replaces the code set from the first
        // token, so the last one wins.
        const std::string token = tokens.Next();
        if (token.size() >= 4)
            SetKU_KOD(IntegerOf(token));
    }
    // In a VGI file the parcels are created while reading, so their area and group must exist from
    // the header on. The sectioned file gets its parcels later, from the texts.
    if (!m_vgi)
        return;
    if (Tgis_ParcelModel* model = GetParcelModel())
    {
        model->FindOrCreateKatastr(GetKU_KOD());
        model->FindOrCreateSkupinaParcel(1);
    }
}

void TCreateParcelModelFromDKM::StartLine()
{
    if (TPolyLineElement* old = m_line.Get())
        FreeElement(old);
    // The tool owns the line while it is open, so if an exception breaks the load, the next
    // ReadFile or Destroy can still free it.
    auto* line = kernel::NewElement<TPolyLineElement>();
    AddElement(line);
    m_line = line;
    m_t = 0;
    m_k = kParcelLineKind;
}

void TCreateParcelModelFromDKM::ReadPoint(Tokens& tokens)
{
    TPolyLineElement* line = m_line.Get();
    // A continuation row with no line started before it adds nothing.
    if (!line)
        return;
    double a = tokens.Number();
    double b = tokens.Number();
    if (m_rCoord)
    {
        a += m_offset1;
        b += m_offset2;
    }
    // Tested after the offsets are added, so the full coordinate is judged. With offsets 700000
    // and 1000000, the point 12.5 30 becomes 700012.5 and 1000030 and is stored as -700012.5,
    // -1000030.
    CheckCoordinates(a, b);
    line->AddXY(-a, -b);
    std::string name;
    std::string value;
    while (tokens.NameValue(name, value))
    {
        // The line takes the largest T of its points, so 3, 4, 3 gives 4. For K the last point
        // that has one decides, and only its first three characters count: "219.5" gives 219.
        if (name == "T")
            m_t = std::max(m_t, IntegerOf(value));
        else if (name == "K")
        {
            const std::int32_t kind = IntegerOf(value.substr(0, 3));
            m_k = kind != 0 ? kind : kParcelLineKind;
        }
    }
}

void TCreateParcelModelFromDKM::ToggleHole()
{
    // Each "NL" row flips the mode: the first opens a hole in the open area, the next returns to
    // the outer boundary. The mode flips even when no area is open, but then there is no hole to
    // fill.
    m_holeMode = !m_holeMode;
    if (!m_holeMode)
    {
        m_hole.Reset();
        return;
    }
    if (!m_areaOpen || !m_area.Get())
        return;
    auto* hole = kernel::NewElement<TPolyLineAreaElement>();
    m_area.Get()->AddHole(hole);
    m_hole = hole;
}

void TCreateParcelModelFromDKM::FinishLine()
{
    TPolyLineElement* line = m_line.Get();
    if (!line)
        return;
    // Clearing the reference first makes a second call harmless, so callers need not know whether
    // a line is open. After RemoveElement the line belongs to this method, which must either pass
    // it on or free it.
    m_line.Reset();
    RemoveElement(line);
    if (line->GetCoordsCount() >= 2 && GetLIN_PAR())
    {
        line->RecalculateRect();
        line->CalculateLabelProps();
        if (m_vgi)
        {
            // A line read in hole mode goes to the hole if there is one, otherwise to the area
            // while it is open. After the object's text the area is closed, so such a line is
            // placed in the layer but not counted for the part.
            TPolyLineAreaElement* piece = m_holeMode && m_hole.Get() ? m_hole.Get()
                                          : m_areaOpen               ? m_area.Get()
                                                                     : nullptr;
            if (piece)
            {
                piece->AddPolyLine(line, true);
                if (!m_objectParts.empty())
                    ++m_objectParts.back().second;
            }
            // The kind chooses the style only for sectioned files; in VGI every line is drawn in
            // the parcel style.
            m_k = kParcelLineKind;
        }
        PlaceLine(line, *GetLIN_PAR(), m_k == kParcelLineKind ? ParcelaStyle() : KatastrStyle(), m_t);
    }
    else
        kernel::Free(line);
    m_t = 0;
    m_k = kParcelLineKind;
}

void TCreateParcelModelFromDKM::PlaceLine(TPolyLineElement* polyline, TEntity& target, const LineStyle& style,
                                          std::int32_t presnost)
{
    // A polyline too short to draw is freed only if nobody else holds it, since it may already be
    // a piece of an area.
    if (polyline->GetCoordsCount() < 2)
    {
        if (polyline->NoOwners())
            kernel::Free(polyline);
        return;
    }
    auto* element = kernel::NewElement<TDunelLineElement>();
    element->SetGeometry(polyline);
    element->SetDruh(static_cast<std::int16_t>(style.group));
    element->SetBarva(static_cast<std::int16_t>(style.color));
    element->SetZnacka(static_cast<std::int16_t>(style.symbol));
    // The accuracy is a byte of the Dunel element; a code the file gives beyond it means no known accuracy.
    element->SetPresnost(presnost >= 0 && presnost <= 255 ? presnost : 0);
    target.AddElement(element);
    m_placed.emplace_back(element);
}

void TCreateParcelModelFromDKM::ReadText(Tokens& tokens)
{
    double a = tokens.Number();
    double b = tokens.Number();
    if (m_rCoord)
    {
        a += m_offset1;
        b += m_offset2;
    }
    CheckCoordinates(a, b);
    std::string text = tokens.Next();
    // Drops the first and last character, the quotes around the text, so "125/3" in quotes gives
    // 125/3. With kind 28 this becomes -125/3, the minus marking a building parcel.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    std::string name;
    std::string value;
    while (tokens.NameValue(name, value))
        if (name == "K")
        {
            if (IntegerOf(value) == kBuildingParcelKind)
                text = "-" + text;
            break;
        }
    auto* label = kernel::NewElement<TtmpText>();
    label->SetText(text);
    label->SetRefX(-a);
    label->SetRefY(-b);
    GetTexts()->AddElement(label);
    // The text ends the parcel object: lines after it no longer go into its area.
    m_areaOpen = false;
    if (m_vgi)
        m_object = "TEXT";
}

void TCreateParcelModelFromDKM::ReadAttribute(Tokens& tokens)
{
    std::string name;
    std::string value;
    if (!tokens.NameValue(name, value) || name != "PARCIS")
        return;
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    // "125.3" gives parcel 125 with subdivision 3; "125" has no dot and gives subdivision 0.
    const std::size_t dot = value.find('.');
    const std::int32_t parcis = IntegerOf(value.substr(0, dot));
    const std::int32_t parpod = dot == std::string::npos ? 0 : IntegerOf(value.substr(dot + 1));
    if (!model->GetActualKatastr())
    {
        // A file without its header still files its parcels under the area the tool names.
        model->FindOrCreateKatastr(GetKU_KOD() != 0 ? GetKU_KOD() : 1);
        model->FindOrCreateSkupinaParcel(1);
    }
    Tgis_Parcela* parcel = model->FindOrCreateParcela(parcis, parpod, 0);
    if (!parcel)
        return;
    parcel->SetBarva(GetAre_ParcelaColor());
    parcel->SetZnacka(1);
    Tgis_ParcelaCast* part = model->NewParCast();
    if (!part)
        return;
    part->SetBarva(GetAre_ParcelaColor());
    part->SetZnacka(1);
    // The area starts empty and receives its boundary from FinishLine, line by line, until the
    // object's text closes it.
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    part->SetGeometry(area);
    if (TEntity* layer = GetARE_PAR(); layer && !part->IsMyOwner(layer))
        layer->AddElement(part);
    m_placed.emplace_back(part);
    m_objectParts.emplace_back(part, 0);
    m_areaOpen = true;
    m_area = area;
}

void TCreateParcelModelFromDKM::CreateAreas()
{
    // VGI parts already got their areas from the parcel objects, so only the sectioned file builds
    // areas out of its lines.
    if (!m_vgi)
        TCreateParcelModelFromDGN::CreateAreas();
}

void TCreateParcelModelFromDKM::CreateParcels()
{
    if (!m_vgi)
    {
        TCreateParcelModelFromDGN::CreateParcels();
        return;
    }
    TEntity* layer = GetARE_PAR();
    UpdateLayer(layer);
    if (!layer)
        return;
    // Hole rings received their lines after they were created, so their rectangles are computed
    // here, before the placer works on the areas.
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* part = dynamic_cast<TGeometryElement*>(layer->Get(i));
        auto* area = part ? dynamic_cast<TAreaElement*>(part->GetGeometry()) : nullptr;
        if (area && area->GetHoles())
            for (int h = 0; h < area->GetHoles()->ElementsCount(); ++h)
                if (auto* hole = dynamic_cast<TPolyElement*>(area->GetHoles()->Get(h)))
                    hole->RecalculateRect();
    }
    kernel::ElementPtr<TMultiAreaPointPlacer> placer = kernel::MakeElement<TMultiAreaPointPlacer>();
    placer->SetNoProgress(true);
    placer->SetInput(layer);
    placer->DoIt();
}
