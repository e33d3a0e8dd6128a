/*
 * Fits the rectangles of Dunel texts, turns texts and point symbols into plain lines or outline
 * areas, and splits mixed texts into separate elements. Text work goes through one shared record
 * and font, so a text has to be loaded there before the font measures or draws it. Vectorising
 * points the renderer at a capturing polyline device, draws, points it back at the screen device
 * and only then frees the capture. The converters append to an output entity, while fitting and
 * splitting change the input itself. Device and input must be set before DoIt; the converters and
 * the splitter report a missing one through the tool's error number.
 */
#include "editing/DunelTextTools.h"

#include "device/TDevice.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/TPolyLine_Device.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TBGIFont.h"
#include "outside/symbol/TDunelSymbols.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace {

// The names are the same strings that NumberToPropertyName returns for 2 and 3, so a rename has to
// touch both places.
constexpr kernel::PropInfo kCheckProperties[] = {
    kernel::Property<&TCheckDunelTextRectangle::GetInfoByDruh, &TCheckDunelTextRectangle::SetInfoByDruh>("InfoByDruh"),
    kernel::Property<&TCheckDunelTextRectangle::GetColorByDruh, &TCheckDunelTextRectangle::SetColorByDruh>(
        "ColorByDruh"),
};

constexpr kernel::PropInfo kTextShapeProperties[] = {
    kernel::Property<&TDunelTextToShapes::GetCreateGeometryElements, &TDunelTextToShapes::SetCreateGeometryElements>(
        "CreateGeometryElements"),
};

constexpr kernel::PropInfo kPointToLinesProperties[] = {
    kernel::Property<&TDunelPointToLines::GetComment, &TDunelPointToLines::SetComment>("Comment"),
    kernel::Property<&TDunelPointToLines::GetDevice, &TDunelPointToLines::SetDevice>("Device"),
};

constexpr kernel::PropInfo kPointShapeProperties[] = {
    kernel::Property<&TDunelPointToShapes::GetCreateGeometryElements, &TDunelPointToShapes::SetCreateGeometryElements>(
        "CreateGeometryElements"),
};

using S = TSeparateNoNumberTexts;
// Lins can only be read: GetLins makes the entity itself on first use.
constexpr kernel::PropInfo kSeparateProperties[] = {
    kernel::Property<&S::GetStyle, &S::SetStyle>("Style"),
    kernel::Property<&S::GetStyle1, &S::SetStyle1>("Style1"),
    kernel::Property<&S::GetAltStyle, &S::SetAltStyle>("AltStyle"),
    kernel::Property<&S::GetAltStyle1, &S::SetAltStyle1>("AltStyle1"),
    kernel::Property<&S::GetNStyle, &S::SetNStyle>("NStyle"),
    kernel::Property<&S::GetNAltStyle, &S::SetNAltStyle>("NAltStyle"),
    kernel::Property<&S::GetLinkDistance, &S::SetLinkDistance>("LinkDistance"),
    kernel::Property<&S::GetNModify, &S::SetNModify>("NModify"),
    kernel::ReadOnly<&S::GetLins>("Lins"),
};

/// Vectorised strokes become plain lines of this kind, colour and symbol.
constexpr std::int32_t kStrokeDruh = 1;
constexpr std::int32_t kStrokeBarva = 13;
constexpr std::int32_t kStrokeZnacka = 0;

/// Large inputs show progress and let the application breathe every 50 children.
class Progress
{
public:
    // `when` is kept for the object's whole life, so EndProgress runs exactly when StartProgress
    // did, also on an early return.
    Progress(TTool& tool, const std::string& comment, int lastIndex, bool when) : m_tool(tool), m_running(when)
    {
        if (m_running)
            m_tool.StartProgress(comment, 0, lastIndex);
    }
    ~Progress()
    {
        if (m_running)
            m_tool.EndProgress();
    }
    // A copy would call EndProgress a second time.
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Acts at indexes 0, 50, 100 and so on. Pumping messages lets other handlers run in the middle
    // of the caller's loop, which is why loops over gathered references test each one for null
    // after this call.
    void Step(int index)
    {
        if (!m_running || index % 50 != 0)
            return;
        m_tool.SetProgress(index);
        kernel::PumpMessages();
    }

private:
    TTool& m_tool;
    bool m_running;
};

/// Every polyline of the strokes, from the last to the first, becomes the geometry of a new plain Dunel line in
/// `output`; the strokes let go of it.
void StrokesToLines(TEntity& strokes, TEntity& output)
{
    // Walking backwards keeps the remaining indexes valid while RemoveElement shortens the
    // collection.
    for (int i = strokes.GetLastIndex(); i >= 0; --i)
    {
        auto* line = dynamic_cast<TPolyLineElement*>(strokes.Get(i));
        if (!line)
            continue;
        auto* element = kernel::NewElement<TDunelLineElement>();
        element->SetDruh(kStrokeDruh);
        element->SetBarva(kStrokeBarva);
        element->SetZnacka(kStrokeZnacka);
        // The new element receives the polyline before the strokes let go of it, so the polyline
        // is held throughout.
        element->SetGeometry(line);
        strokes.RemoveElement(line);
        // An output with a rectangle of its own has it extended with each line; a plain entity
        // just gets the element.
        if (auto* rect = dynamic_cast<TRectEntity*>(&output))
            rect->AddAndUpdateRect(element);
        else
            output.AddElement(element);
    }
}

/// The single-piece area of the closed ring.
TPolyLineAreaElement* RingArea(const std::vector<TDoubleCoord>& ring)
{
    // The caller repeats the first point at the end, as nothing here closes the ring. The line's
    // rectangle and label values are computed once all points are in, and the area's rectangle
    // after it has its line.
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const TDoubleCoord& point : ring)
        line->AddXY(point.X, point.Y);
    line->RecalculateRect();
    line->CalculateLabelProps();
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(line, true);
    area->RecalculateRect();
    return area;
}

/// The area, named, into the output: as the geometry of a map object that carries the source element, or alone.
void AddShape(TEntity& output, TPolyLineAreaElement* area, TElement& source, const std::string& name, bool asMapObject)
{
    // This is what the output receives. As a map object the wrapper bears the name and the area
    // stays unnamed; otherwise the area bears it.
    TRectEntity* shape = area;
    if (asMapObject)
    {
        auto* object = kernel::NewElement<TPropertyGeometryElement>();
        object->SetGeometry(area);
        // The source element travels with the shape, so its attributes stay at hand.
        object->AddElement(&source);
        object->SetName(name);
        shape = object;
    }
    else
        area->SetName(name);
    if (auto* rect = dynamic_cast<TRectEntity*>(&output))
        rect->AddAndUpdateRect(shape);
    else
        output.AddElement(shape);
}

// Does nothing for null or for an entity that is not a TRectEntity.
void UpdateOutput(TElement* output)
{
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->Update();
}

/// Error 1 and nil unless `device` and an entity input are there; the output entity, made when missing.
TEntity* PrepareEntityOutput(TTool& tool, TDevice* device)
{
    // The error is set first so that each early return leaves it at 1; it is cleared only once an
    // output entity is certain. An output that is not a TEntity therefore also ends with error 1
    // and null.
    tool.SetError(1);
    if (!device || !dynamic_cast<TEntity*>(tool.GetInput()))
        return nullptr;
    if (!tool.GetOutput())
    {
        // The tool holds the collection it makes and keeps it as its output, so a later run finds
        // it and adds to its contents.
        auto* made = kernel::NewElement<TGeometryElementCollection>();
        tool.AddElement(made);
        tool.SetOutput(made);
    }
    auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
    if (output)
        tool.SetError(0);
    return output;
}

/// A polyline device over the screen device whose strokes go into a new collection; the tool holds both.
struct StrokeCapture
{
    TPolyLine_Device* device;
    TGeometryElementCollection* strokes;
};

// The caller frees both elements from the tool, the device only after the renderer has been
// pointed elsewhere.
StrokeCapture NewStrokeCapture(TTool& tool, TDevice* screen)
{
    auto* device = kernel::NewElement<TPolyLine_Device>();
    auto* strokes = kernel::NewElement<TGeometryElementCollection>();
    tool.AddElement(device);
    tool.AddElement(strokes);
    device->SetLines(strokes);
    device->SetDevice(screen);
    return {device, strokes};
}

/// Draws every child of `input` through `draw` while `attach` has pointed the renderer at a stroke capture, points
/// it back at the screen and turns the strokes into plain lines of `output`.
template <class Attach, class Draw>
void VectoriseChildren(TTool& tool, TDevice* screen, const std::string& comment, TEntity& input, TEntity& output,
                       Attach attach, Draw draw)
{
    const StrokeCapture capture = NewStrokeCapture(tool, screen);
    attach(capture.device);
    {
        // Exactly 50 children run without progress, 51 show it. The inner block ends the progress
        // before the strokes are converted.
        Progress progress(tool, comment, input.GetLastIndex(), input.ElementsCount() > 50);
        capture.device->Reset();
        for (int i = 0; i < input.ElementsCount(); ++i)
        {
            progress.Step(i);
            draw(input.Get(i));
        }
        // Closes the capture after the last child and before the strokes are read.
        capture.device->Close();
    }
    // Has to come before the device is freed, or the renderer would keep pointing at a deleted
    // capture.
    attach(screen);
    tool.FreeElement(capture.device); // the strokes stay with the tool
    StrokesToLines(*capture.strokes, output);
    UpdateOutput(&output);
    // The polylines have moved to the output by now; whatever else was captured goes with the
    // collection.
    tool.FreeElement(capture.strokes);
}

bool IsDash(char c)
{
    return c == '-' || c == '_';
}

// "  12 " stops with from 2 and to 4 and gives "12". In a blank text both ends meet, which gives
// an empty string. The casts keep isspace defined for bytes above 127.
std::string Trimmed(const std::string& text)
{
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
        --to;
    return text.substr(from, to - from);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckDunelTextRectangle, TBGIFTool, kCheckProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelTextToLines, TCheckDunelTextRectangle);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelTextToShapes, TDunelTextToLines, kTextShapeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointToLines, TTool, kPointToLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelPointToShapes, TDunelPointToLines, kPointShapeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSeparateNoNumberTexts, TCheckDunelTextRectangle, kSeparateProperties);

// --- Fitting texts ---

std::string TCheckDunelTextRectangle::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 2:
        return "InfoByDruh";
    case 3:
        return "ColorByDruh";
    default:
        return TBGIFTool::NumberToPropertyName(number);
    }
}

void TCheckDunelTextRectangle::LoadRecord(TDunelTextElement& element)
{
    LoadDunelTextRecord(*this, element);
}

// Overwrites the tool's single text record, so the previously loaded text is lost. The element
// must have a start point, since its coordinates are read without a check.
void LoadDunelTextRecord(TBGIFTool& tool, TDunelTextElement& element)
{
    TBGIText& text = *tool.GetTextRecord();
    text.druh = element.GetDruh();
    text.barva = element.GetBarva();
    text.znacka = element.GetZnacka();
    text.dunelFont = element.GetDunelFont();
    text.height = element.GetHeight();
    text.widthCoef = element.GetWidthCoef();
    text.direction = element.GetDirection();
    text.slope = element.GetSlope();
    text.distance = element.GetDistance();
    text.textAtrib = element.GetTextAtrib();
    text.textMode = element.GetTextMode();
    TCoordinate* start = element.GetStartPoint();
    text.startX = start->GetX();
    text.startY = start->GetY();
    // Texts are Unicode inside: a Windows-1250 text reaches the renderer as it is, only its record says 852.
    text.codePage = element.GetCodePage() == TCodePage::cpWin1250 ? TCodePage::cp852 : element.GetCodePage();
    text.text = element.GetText();
    // Comes last, so the font receives a completely filled record.
    tool.GetFont()->SetText(text);
}

// Loads the text, optionally takes over the style of its kind, then measures it and writes the
// rectangle and reference point into its geometry. A text without a TTextElement geometry, or a
// tool without a device, changes nothing.
void TCheckDunelTextRectangle::FitDunelText(TDunelTextElement& element)
{
    auto* geometry = dynamic_cast<TTextElement*>(element.GetGeometry());
    if (!geometry || !GetDevice())
        return;
    LoadRecord(element);
    TBGIText& text = *GetTextRecord();
    // ApplyStyle works on the record, so its results are copied back into the element when it
    // succeeds. The colour is copied only inside this branch: ColorByDruh has no effect without
    // InfoByDruh.
    if (m_infoByDruh && GetFont()->ApplyStyle(text, text.druh))
    {
        element.SetTextMode(text.textMode);
        element.SetDunelFont(text.dunelFont);
        element.SetHeight(text.height);
        element.SetWidthCoef(text.widthCoef);
        element.SetSlope(text.slope);
        element.SetDistance(text.distance);
        if (m_colorByDruh)
            element.SetBarva(text.barva);
    }
    // Measured from the record after the style was applied, so the rectangle matches the
    // attributes the element now has.
    const TDoubleRect rect = GetFont()->CalculateOpsanyObdelnik(text);
    geometry->SetByDoubleRect(rect);
    geometry->SetAbsRefX(text.startX);
    geometry->SetAbsRefY(text.startY);
}

// Accepts a single text or an entity. Of an entity only the direct children are fitted, and those
// that are not texts are passed over.
void TCheckDunelTextRectangle::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    if (auto* text = dynamic_cast<TDunelTextElement*>(input))
    {
        FitDunelText(*text);
        return;
    }
    auto* entity = dynamic_cast<TEntity*>(input);
    if (!entity)
        return;
    Progress progress(*this, GetComment(), entity->GetLastIndex(), entity->ElementsCount() > 100);
    for (int i = 0; i < entity->ElementsCount(); ++i)
    {
        progress.Step(i);
        if (auto* text = dynamic_cast<TDunelTextElement*>(entity->Get(i)))
            FitDunelText(*text);
    }
}

// --- Texts to lines and shapes ---

std::string TDunelTextToLines::NumberToPropertyName(int number)
{
    // Number 2 means Output here, and other numbers go straight to TBGIFTool, bypassing the base's
    // InfoByDruh and ColorByDruh.
    return number == 2 ? "Output" : TBGIFTool::NumberToPropertyName(number);
}

TEntity* TDunelTextToLines::PrepareOutput()
{
    return PrepareEntityOutput(*this, GetDevice());
}

void TDunelTextToLines::DoIt()
{
    TEntity* output = PrepareOutput();
    if (!output)
        return;
    // PrepareOutput has already established that the input is a TEntity, so the static cast holds.
    auto& input = *static_cast<TEntity*>(GetInput());
    // GetDevice() is read once, before the font is redirected, and that same pointer restores the
    // font afterwards.
    VectoriseChildren(
        *this, GetDevice(), GetComment(), input, *output, [this](TDevice* device) { GetFont()->SetDevice(device); },
        [this](TElement* child) {
            auto* text = dynamic_cast<TDunelTextElement*>(child);
            if (!text || !text->GetGeometry())
                return;
            // Fitting loads the text into the font that ZobrazText then draws, so the order
            // matters. It also rewrites the rectangle of the source text.
            FitDunelText(*text);
            GetFont()->ZobrazText(0);
        });
}

std::string TDunelTextToShapes::NumberToPropertyName(int number)
{
    return number == 3 ? "CreateGeometryElements" : TDunelTextToLines::NumberToPropertyName(number);
}

void TDunelTextToShapes::MakeTextShape(TDunelTextElement& text, TEntity& output)
{
    if (!dynamic_cast<TTextElement*>(text.GetGeometry()) || !GetDevice())
        return;
    // Only loads the record: the style of the kind is not applied and the source's rectangle stays
    // as it was.
    LoadRecord(text);
    TDoubleCoord p1;
    TDoubleCoord p2;
    TDoubleCoord p3;
    TDoubleCoord p4;
    GetFont()->OpsanyKosodelnik(p1, p2, p3, p4);
    // The ring visits p4 before p3 and repeats p1 to close itself, five points in all.
    AddShape(output, RingArea({p1, p2, p4, p3, p1}), text, text.GetText(), m_createGeometryElements);
}

void TDunelTextToShapes::DoIt()
{
    TEntity* output = PrepareOutput();
    if (!output)
        return;
    auto& input = *static_cast<TEntity*>(GetInput());
    // The texts are gathered before any shape is made, so neither new shapes nor messages handled
    // in Step disturb the walk. A reference that has become null is skipped.
    std::vector<kernel::Ref<TDunelTextElement>> texts;
    for (int i = 0; i < input.ElementsCount(); ++i)
        if (auto* text = dynamic_cast<TDunelTextElement*>(input.Get(i)))
            texts.emplace_back(text);
    Progress progress(*this, GetComment(), input.GetLastIndex(), input.ElementsCount() > 50);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        progress.Step(static_cast<int>(i));
        if (TDunelTextElement* text = texts[i].Get())
            MakeTextShape(*text, *output);
    }
    UpdateOutput(output);
}

// --- Points to lines and shapes ---

TDunelPointToLines::TDunelPointToLines() = default;
TDunelPointToLines::~TDunelPointToLines() = default;

TDevice* TDunelPointToLines::GetDevice() const
{
    return m_device.Get();
}

// The symbol library is created and loaded on the first call only; later calls just switch its
// device. Before that first call there is no library, so a device has to be set before symbols are
// drawn.
void TDunelPointToLines::SetDevice(TDevice* device)
{
    m_device = device;
    if (!m_symbols)
    {
        m_symbols = kernel::MakeElement<TDunelSymbols>();
        // The library folder's point symbols; a missing file leaves the library empty and the points unvectorised.
        const std::filesystem::path folder = symbol::PathOfLibraries();
        // With the error code an unreadable or missing folder yields no entries instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        {
            std::string name = entry.path().filename().string();
            // Lower-casing lets FONTY.TXT match too where file names are case-sensitive.
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "fonty.txt")
                m_symbols->LoadFromFile(entry.path().string());
        }
    }
    m_symbols->SetDevice(device);
}

std::string TDunelPointToLines::NumberToPropertyName(int number)
{
    // Unlike in the text tools, an unknown number gives an empty name, as no base class is asked.
    switch (number)
    {
    case 0:
        return "Device";
    case 1:
        return "Comment";
    case 2:
        return "Output";
    default:
        return {};
    }
}

TEntity* TDunelPointToLines::PrepareOutput()
{
    return PrepareEntityOutput(*this, GetDevice());
}

void TDunelPointToLines::DoIt()
{
    TEntity* output = PrepareOutput();
    if (!output)
        return;
    auto& input = *static_cast<TEntity*>(GetInput());
    // Only the symbol library is redirected to the capture; the tool's own device remains the
    // screen. Children that are not points, or have no geometry, draw nothing.
    VectoriseChildren(
        *this, GetDevice(), m_comment, input, *output, [this](TDevice* device) { m_symbols->SetDevice(device); },
        [this](TElement* child) {
            auto* point = dynamic_cast<TDunelPointElement*>(child);
            if (point && point->GetGeometry())
                m_symbols->InterpretSymbol(point->GetGeometry(), point->GetZnacka());
        });
}

std::string TDunelPointToShapes::NumberToPropertyName(int number)
{
    return number == 3 ? "CreateGeometryElements" : TDunelPointToLines::NumberToPropertyName(number);
}

void TDunelPointToShapes::MakePointShape(TDunelPointElement& point, TPolyLine_Device& device, TRectEntity& strokes,
                                         TEntity& output)
{
    if (!point.GetGeometry())
        return;
    // The collection serves all points in turn, so it must be empty here for the rectangle to
    // cover this point's strokes alone.
    strokes.FreeAll();
    device.Reset();
    GetSymbols()->InterpretSymbol(point.GetGeometry(), point.GetZnacka());
    device.Close();
    // The rectangle is recomputed only after Close, when the strokes of this symbol are complete.
    strokes.ResetAndUpdate();
    // A point without strokes (no such symbol) covers its own place.
    TRectangle* box = strokes.GetIsValid() ? strokes.GetRect() : point.GetGeometry()->GetRect();
    // The corners are copied out first because the box may belong to the strokes, which are
    // emptied next.
    const double minX = box->GetMinX();
    const double minY = box->GetMinY();
    const double maxX = box->GetMaxX();
    const double maxY = box->GetMaxY();
    strokes.FreeAll();
    // Kind 5 with symbol 120 is named "5:120".
    const std::string name = std::to_string(point.GetDruh()) + ":" + std::to_string(point.GetZnacka());
    AddShape(output, RingArea({{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}}), point, name,
             m_createGeometryElements);
}

void TDunelPointToShapes::DoIt()
{
    TEntity* output = PrepareOutput();
    if (!output)
        return;
    auto& input = *static_cast<TEntity*>(GetInput());
    // One capture serves the whole run; MakePointShape empties it for each point.
    const auto [device, strokes] = NewStrokeCapture(*this, GetDevice());
    GetSymbols()->SetDevice(device);
    std::vector<kernel::Ref<TDunelPointElement>> points;
    for (int i = 0; i < input.ElementsCount(); ++i)
        if (auto* point = dynamic_cast<TDunelPointElement*>(input.Get(i)))
            points.emplace_back(point);
    {
        Progress progress(*this, GetComment(), input.GetLastIndex(), input.ElementsCount() > 50);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            progress.Step(static_cast<int>(i));
            if (TDunelPointElement* point = points[i].Get())
                MakePointShape(*point, *device, *strokes, *output);
        }
    }
    UpdateOutput(output);
    // The library returns to the tool's device before the capture device is freed, so it never
    // points at a deleted one.
    GetSymbols()->SetDevice(GetDevice());
    FreeElement(device);
    FreeElement(strokes);
}

// --- Splitting texts ---

namespace annotation {

// Cuts from left to right in one pass, each part starting where the previous one stopped:
// "-ab12/3-" gives prefix "-", letters "ab", number "12/3" and suffix "-". Blanks between parts
// are dropped.
TextParts CutText(const std::string& text)
{
    TextParts parts;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == ' ')
            ++i;
    };
    while (i < n && IsDash(text[i]))
        parts.prefix += text[i++];
    skipBlanks();
    // Letters are whatever precedes the first digit, blank or dash, so bytes of accented
    // characters count as letters.
    while (i < n && text[i] != ' ' && !IsDash(text[i]) && !std::isdigit(static_cast<unsigned char>(text[i])))
        parts.letters += text[i++];
    skipBlanks();
    // The number is defined by its position, not its content: "ab cd" gives letters "ab" and
    // number "cd".
    while (i < n && text[i] != ' ' && !IsDash(text[i]))
        parts.number += text[i++];
    skipBlanks();
    while (i < n && IsDash(text[i]))
        parts.suffix += text[i++];
    return parts;
}

} // namespace annotation

// Made on first use and held by the tool; a new one is made should the reference become null.
TOwnerEntity* TSeparateNoNumberTexts::GetLins()
{
    if (!m_lins)
    {
        auto* lins = kernel::NewElement<TOwnerEntity>();
        lins->SetName("LIN");
        AddElement(lins);
        m_lins = lins;
    }
    return m_lins.Get();
}

// Font, height and the other style values are not copied from the source: FitDunelText takes them
// from the style of `druh`, as DoIt has switched InfoByDruh on.
TDunelTextElement* TSeparateNoNumberTexts::NewPart(TDunelTextElement& source, const std::string& text,
                                                   std::int32_t druh, double x, double y, TEntity& into)
{
    auto* part = kernel::NewElement<TDunelTextElement>();
    part->SetGeometry(kernel::NewElement<TTextElement>());
    part->SetText(text);
    part->SetDruh(druh);
    part->SetBarva(source.GetBarva());
    part->SetDirection(source.GetDirection());
    part->SetTextAtrib(source.GetTextAtrib());
    part->SetCodePage(source.GetCodePage());
    part->SetStartPoint(kernel::NewElement<T2DCoordinate>(x, y));
    into.AddElement(part);
    // Needs the geometry and start point set above. The caller reads the right edge of the fitted
    // rectangle to place the next part.
    FitDunelText(*part);
    return part;
}

void TSeparateNoNumberTexts::SplitText(TDunelTextElement& text)
{
    if (!dynamic_cast<TTextElement*>(text.GetGeometry()))
        return;
    const std::string trimmed = Trimmed(text.GetText());
    if (trimmed.empty())
        return;
    // A text that starts with a digit and has no dash stays whole: "12" is left alone, "12-" is
    // split.
    if (std::isdigit(static_cast<unsigned char>(trimmed[0])) && trimmed.find_first_of("-_") == std::string::npos)
        return;
    ++m_nModify;
    SetProgressText(std::to_string(m_nModify));
    kernel::PumpMessages();
    const annotation::TextParts parts = annotation::CutText(trimmed);
    const std::int32_t druh = text.GetDruh();
    // Letters from the Style and Style1 kinds become NStyle, those from the AltStyle pair
    // NAltStyle.
    const std::int32_t kind = druh == m_style || druh == m_style1 ? m_nStyle : m_nAltStyle;
    // With letters alone there is nothing to split; the text keeps its place and only changes its
    // kind.
    if (parts.prefix.empty() && parts.number.empty() && parts.suffix.empty())
    {
        text.SetDruh(kind);
        FitDunelText(text);
        return;
    }
    auto* input = static_cast<TEntity*>(GetInput());
    double x = text.GetStartPoint()->GetX();
    const double y = text.GetStartPoint()->GetY();
    // x moves along the fitted parts. With a start of 100, a link distance of 0.5 and right edges
    // at 101, 104 and 107, the letters start at 101.5, the number at 104 without a gap, and the
    // suffix at 107.5.
    auto rightOf = [](TDunelTextElement& part) { return part.GetGeometry()->GetMaxX(); };
    if (!parts.prefix.empty())
        x = rightOf(*NewPart(text, parts.prefix, druh, x, y, *GetLins())) + m_linkDistance;
    if (!parts.letters.empty())
        x = rightOf(*NewPart(text, parts.letters, kind, x, y, *input));
    // The source element itself becomes the number. Without a number it is left empty, and the
    // last loop of DoIt removes it.
    text.SetText(parts.number);
    if (!parts.number.empty())
    {
        text.GetStartPoint()->SetX(x);
        FitDunelText(text);
        x = rightOf(text) + m_linkDistance;
    }
    // Prefix and suffix keep the original kind and go to the LIN entity, while the letters join
    // the input.
    if (!parts.suffix.empty())
        NewPart(text, parts.suffix, druh, x, y, *GetLins());
}

// Error 1 means no input, 2 no device and 3 an input that is not an entity; 0 is set before the
// work begins.
void TSeparateNoNumberTexts::DoIt()
{
    TElement* input = GetInput();
    if (!input)
    {
        SetError(1);
        return;
    }
    if (!GetDevice())
    {
        SetError(2);
        return;
    }
    auto* entity = dynamic_cast<TEntity*>(input);
    if (!entity)
    {
        SetError(3);
        return;
    }
    SetError(0);
    Progress progress(*this, GetComment(), entity->GetLastIndex(), entity->ElementsCount() > 100);
    m_nModify = 0;
    // Stays on after the run. The new parts depend on it for their style values.
    SetInfoByDruh(true);
    // New letter texts join the input while it is walked; only the texts that were there are split.
    std::vector<kernel::Ref<TDunelTextElement>> texts;
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (auto* text = dynamic_cast<TDunelTextElement*>(entity->Get(i)))
            texts.emplace_back(text);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        progress.Step(static_cast<int>(i));
        // Step and SplitText both pump messages, so a text gathered earlier may be gone by its
        // turn.
        TDunelTextElement* text = texts[i].Get();
        if (!text)
            continue;
        const std::int32_t druh = text->GetDruh();
        if (druh == m_style || druh == m_style1 || druh == m_altStyle || druh == m_altStyle1)
            SplitText(*text);
    }
    // Runs backwards because freeing shifts the later indexes. It removes every empty text among
    // the direct children, including those that were empty before the run.
    for (int i = entity->GetLastIndex(); i >= 0; --i)
        if (auto* text = dynamic_cast<TDunelTextElement*>(entity->Get(i)); text && text->GetText().empty())
            entity->FreeElement(text);
}
