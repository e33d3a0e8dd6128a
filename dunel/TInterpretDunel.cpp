/*
 * Draws Dunel points, lines, areas and texts on a device, with one interpret for each kind over a
 * shared base. DoIt frames a run: Reset prepares the symbol libraries, hatches or font, the
 * inherited walk visits the elements, and Close releases them. During the walk QGoInside decides
 * whether to enter an element, QProcessBefore takes the settings of a collection or accepts an
 * element for drawing, and Process draws it. The settings live in the base and stay in force until
 * replaced. Without a symbol library, points become crosses and lines plain strokes.
 */
#include "dunel/TInterpretDunel.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "dunel/CheckedFields.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/AreaFill.h"
#include "outside/symbol/SymbolSettings.h"
#include "outside/symbol/TBGIFont.h"
#include "outside/symbol/TDunelSymbols.h"
#include "outside/symbol/TLinioveZnacky.h"
#include "outside/symbol/TPlosneZnacky.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numbers>

namespace {

constexpr kernel::PropInfo kInterpretDunelObjectProperties[] = {
    kernel::Property<&TInterpretDunelObject::GetColor, &TInterpretDunelObject::SetColor>("Color"),
    kernel::Property<&TInterpretDunelObject::GetUseColor, &TInterpretDunelObject::SetUseColor>("UseColor"),
    kernel::Property<&TInterpretDunelObject::GetSymbol, &TInterpretDunelObject::SetSymbol>("Symbol"),
    kernel::Property<&TInterpretDunelObject::GetUseSymbol, &TInterpretDunelObject::SetUseSymbol>("UseSymbol"),
    kernel::Property<&TInterpretDunelObject::GetFillBackGround, &TInterpretDunelObject::SetFillBackGround>(
        "FillBackGround"),
};

constexpr kernel::PropInfo kInterpretDunelLiniiProperties[] = {
    kernel::Property<&TInterpretDunelLinii::GetSimpleLines, &TInterpretDunelLinii::SetSimpleLines>("SimpleLines"),
    kernel::Property<&TInterpretDunelLinii::GetLinePoints, &TInterpretDunelLinii::SetLinePoints>("LinePoints"),
};

// Codes from this one on are looked up in a symbol library. Below it a point is drawn as a cross
// and a line with a plain pen.
constexpr int kFirstSymbolCode = 1000;
/// The thick pen: 0.7 mm of paper at the nominal scale, at most 4 pixels.
constexpr double kThickPenMetresPerScale = 0.0007;
constexpr int kMaxThickPixels = 4;
/// Line styles from this one on are drawn with the thick pen.
constexpr int kFirstThickStyle = 4;
/// Areas whose longer side is shorter than this many pixels are not drawn.
constexpr double kMinAreaPixels = 3.0;

graphics::Pen SolidPen(graphics::Color color, int width = 1)
{
    return {color, width, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy};
}

// Gives null for a null element as well as for one of another class, so callers need to test only
// the result.
template <class T> T* As(TElement* element)
{
    return element && element->Is<T>() ? static_cast<T*>(element) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInterpretDunelObject, TRectInterpret, kInterpretDunelObjectProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretDunelBodu, TInterpretDunelObject);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretDunelLinii, TInterpretDunelObject, kInterpretDunelLiniiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretDunelPloch, TInterpretDunelObject);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretDunelTextu, TInterpretDunelObject);

// --- The base ---

void TInterpretDunelObject::SetSymbol(std::int32_t symbol)
{
    // The member is narrower than the parameter, so the value goes through the 16-bit check;
    // settings taken from a collection come this way too.
    m_symbol = dunel::CheckedInt16(symbol);
}

// The base claims no class; each kind overrides this with its element class and the collection
// class that holds it.
bool TInterpretDunelObject::IsItsClass(const kernel::ElementClass&)
{
    return false;
}

bool TInterpretDunelObject::ScaleOK(TElement*) const
{
    return true;
}

// Reset must come before the walk, because Process draws with what it loads. Close runs on both
// ways out, so a failed run does not keep its libraries, and the exception still reaches the
// caller.
void TInterpretDunelObject::DoIt()
{
    Reset(GetDevice());
    try
    {
        TInterpret::DoIt();
    }
    catch (...)
    {
        Close();
        throw;
    }
    Close();
}

// The geometry of an element is drawn by the Process of its owner, so the walk does not descend
// into it.
bool TInterpretDunelObject::QGoInside(TElement* element)
{
    return !(element && element->Is<TGeometryElement>()) && TInterpret::QGoInside(element);
}

// Overwrites the colour and symbol settings whole, including the two Use flags, so nothing from
// the previous collection mixes with the new one. FillBackGround is not among them and keeps its
// value.
void TInterpretDunelObject::TakeSettings(const TGeometryElementCollection& collection)
{
    m_useColor = collection.GetUseColor();
    m_color = collection.GetColor();
    m_useSymbol = collection.GetUseSymbol();
    SetSymbol(collection.GetSymbol());
}

// A set colour replaces the colours of all elements; otherwise the element's own colour number is
// translated.
graphics::Color TInterpretDunelObject::ElementColor(std::int32_t barva) const
{
    return m_useColor ? m_color : DejBarvicku(barva);
}

// Gives an empty string when there is no library folder or no such file, which the loaders take as
// "no library". The name is matched without regard to case, and the error_code form keeps a file
// system error from throwing.
std::string TInterpretDunelObject::LibraryPath(const char* fileName)
{
    const std::string& folder = symbol::PathOfLibraries();
    if (folder.empty())
        return {};
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    const auto found = platform::FindCaseInsensitive(path);
    std::error_code error;
    return found && std::filesystem::is_regular_file(*found, error) ? *found : std::string();
}

// Called from the catch blocks of Process: the failure is noted on the device and signalled by a
// beep, and the walk goes on with the next element.
void TInterpretDunelObject::NotDrawn()
{
    if (TDevice* device = GetDevice())
        device->NoteUndrawn();
    platform::Notify().Beep();
}

// --- Points ---

namespace {

/// A point-symbol library loaded from Fonty.txt and given the device; none when the file is missing or unread.
kernel::ElementPtr<TDunelSymbols> LoadPointLibrary(TDevice* device, const std::string& path)
{
    if (path.empty())
        return nullptr;
    auto symbols = kernel::MakeElement<TDunelSymbols>();
    // A library that fails to load is dropped here, so a non-null result has been read and then
    // given its device.
    if (!symbols->LoadFromFile(path))
        return nullptr;
    symbols->SetDevice(device);
    return symbols;
}

} // namespace

TInterpretDunelBodu::TInterpretDunelBodu() = default;

TInterpretDunelBodu::~TInterpretDunelBodu() = default;

bool TInterpretDunelBodu::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TDunelPointElement::StaticClass()) || cls.InheritsFrom(TPointCollection::StaticClass());
}

bool TInterpretDunelBodu::QGoInside(TElement* element)
{
    return As<TPointCollection>(element) != nullptr || TInterpretDunelObject::QGoInside(element);
}

bool TInterpretDunelBodu::QProcessBefore(TElement* element)
{
    // The collection only supplies settings; false keeps it from being processed as if it were a
    // point.
    if (auto* collection = As<TPointCollection>(element))
    {
        TakeSettings(*collection);
        return false;
    }
    return As<TDunelPointElement>(element) != nullptr;
}

void TInterpretDunelBodu::Reset(TDevice* device)
{
    TInterpretDunelObject::Reset(device);
    m_symbols = LoadPointLibrary(device, LibraryPath("Fonty.txt"));
}

void TInterpretDunelBodu::Close()
{
    m_symbols.reset();
    TInterpretDunelObject::Close();
}

void TInterpretDunelBodu::Process(TElement* element)
{
    // The reference point is read before anything else because the strict branch resizes the
    // geometry. The same x and y then restore it and place the cross.
    auto* point = As<TDunelPointElement>(element);
    if (!point)
    {
        TInterpretDunelObject::Process(element);
        return;
    }
    TGeometry* geometry = point->GetGeometry();
    TDevice* device = GetDevice();
    if (!geometry || !device)
        return;
    try
    {
        const double x = geometry->GetRefX();
        const double y = geometry->GetRefY();
        bool visible = false;
        if (symbol::StrictRects() && m_symbols && point->GetZnacka() >= kFirstSymbolCode)
        {
            // The point covers its symbol's rectangle; its reference point stays where it was.
            const TDoubleRect rect = m_symbols->OpsanyObdelnik(geometry, point->GetZnacka());
            geometry->SetByDoubleRect(rect);
            geometry->SetAbsRefX(x);
            geometry->SetAbsRefY(y);
            visible = IsInView(rect);
        }
        else
            visible = IsInView({x, y, x, y});
        // Tested after the geometry has been updated, so under strict rectangles a point outside
        // the view still gets its symbol's rectangle.
        if (!visible)
            return;
        const std::int32_t code = GetUseSymbol() ? GetSymbol() : point->GetZnacka();
        device->SetPen(SolidPen(ElementColor(point->GetBarva())));
        // All three conditions must hold; a code of 1000 or more that the library does not know
        // falls through to the cross.
        if (m_symbols && code >= kFirstSymbolCode && m_symbols->HasSymbol(code))
        {
            m_symbols->InterpretSymbol(geometry, code);
            return;
        }
        // The cross is laid out in device pixels, so its size does not change with the scale. For
        // a point at pixel (100, 50) the strokes run from (95, 50) to (106, 50) and from (100, 45)
        // to (100, 56).
        const TPoint page = device->GetProjection()->GetPagePixel(x, y);
        device->MoveToDevice(page.X - 5, page.Y);
        device->LineToDevice(page.X + 6, page.Y);
        device->MoveToDevice(page.X, page.Y - 5);
        device->LineToDevice(page.X, page.Y + 6);
    }
    catch (const std::exception&)
    {
        NotDrawn();
    }
}

// --- Lines ---

TInterpretDunelLinii::TInterpretDunelLinii() = default;

TInterpretDunelLinii::~TInterpretDunelLinii() = default;

bool TInterpretDunelLinii::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TDunelLineElement::StaticClass()) || cls.InheritsFrom(TPolyLineCollection::StaticClass());
}

// Collections outside the view are passed over whole, which spares testing their lines one by one.
bool TInterpretDunelLinii::CanUniGoInside(TElement* element)
{
    auto* collection = As<TPolyLineCollection>(element);
    return collection && IsInView(*collection);
}

bool TInterpretDunelLinii::QGoInside(TElement* element)
{
    // A collection already entered by the caller is not entered again, since its lines would then
    // be visited twice.
    if (As<TPolyLineCollection>(element))
        return CanUniGoInside(element) && !EnteredByCaller(element);
    return TInterpretDunelObject::QGoInside(element);
}

bool TInterpretDunelLinii::QProcessBefore(TElement* element)
{
    if (auto* collection = As<TPolyLineCollection>(element))
    {
        TakeSettings(*collection);
        return false;
    }
    // Area elements are turned away even when they pass the line test; TInterpretDunelPloch draws
    // them. Process repeats the test.
    return As<TDunelLineElement>(element) != nullptr && !element->Is<TDunelAreaElement>();
}

void TInterpretDunelLinii::Reset(TDevice* device)
{
    TInterpretDunelObject::Reset(device);
    // Both widths start at 1, so lines can be drawn even when there is no projection to measure
    // with.
    m_thinWidth = 1;
    m_thickWidth = 1;
    if (device && device->GetProjection())
    {
        TPageProjection& projection = *device->GetProjection();
        // At a virtual scale of 1000 the pen is 1000 × 0.0007 = 0.7 model units wide, converted to
        // pixels. The clamp turns a result of 0 into 1 and one of 9 into 4.
        const int thick = projection.GetPageLength(projection.GetVirtualScale() * kThickPenMetresPerScale);
        m_thickWidth = std::clamp(thick, 1, kMaxThickPixels);
    }
    // Dropped before loading, so a missing or unreadable file leaves no library from an earlier
    // run. Process then uses the plain pen for library styles.
    m_lineSymbols.reset();
    const std::string linePath = LibraryPath("linzn.txt");
    if (!linePath.empty())
    {
        auto library = kernel::MakeElement<TLinioveZnacky>();
        if (library->LoadFromFile(linePath))
        {
            library->SetRegion(GetVisibleRect());
            library->SetDevice(device);
            m_lineSymbols = std::move(library);
        }
    }
    m_symbols = LoadPointLibrary(device, LibraryPath("Fonty.txt"));
}

void TInterpretDunelLinii::Close()
{
    m_lineSymbols.reset();
    m_symbols.reset();
    TInterpretDunelObject::Close();
}

// Needs a device with a projection. Each vertex gets an empty square reaching 3 pixels from its
// centre; below scale 3000 the first and last vertices get a second one reaching 5, which makes
// the ends of a line stand out.
void TInterpretDunelLinii::MarkVertices(TDevice& device, const TPolyElement& line)
{
    TPageProjection& projection = *device.GetProjection();
    graphics::Color color = 0x0000FF;
    // With a set colour the full line is drawn in that colour, so its marks take the inverse to
    // stay visible on it: 0x00FF00 gives 0xFF00FF. With simple lines the marks share the line's
    // colour.
    if (GetUseColor())
        color = m_simpleLines ? GetColor() : (GetColor() ^ 0xFFFFFF);
    device.SetPen(SolidPen(color));
    device.SetBrush(graphics::Brush{color, graphics::BrushStyle::bsClear});
    const int count = line.GetCoordsCount();
    auto square = [&](int index, double half) {
        const double x = line.GetX(index);
        const double y = line.GetY(index);
        device.Rectangle(x - half, y - half, x + half, y + half);
    };
    const double small = projection.GetModelLength(3);
    for (int i = 0; i < count; ++i)
        square(i, small);
    if (projection.GetScale() < 3000 && count >= 2)
    {
        const double large = projection.GetModelLength(5);
        square(0, large);
        square(count - 1, large);
    }
}

void TInterpretDunelLinii::Process(TElement* element)
{
    auto* line = As<TDunelLineElement>(element);
    if (!line || line->Is<TDunelAreaElement>())
    {
        TInterpretDunelObject::Process(element);
        return;
    }
    TGeometry* geometry = line->GetGeometry();
    TDevice* device = GetDevice();
    if (!geometry || !device || !IsInView(*geometry) || !geometry->Is<TPolyElement>())
        return;
    auto* chain = static_cast<TPolyElement*>(geometry);
    try
    {
        // SimpleLines has the last word: it puts style 0 over both the set symbol and the line's
        // own Znacka, so no library symbol is used for the stroke.
        std::int32_t style = GetUseSymbol() ? GetSymbol() : line->GetZnacka();
        if (m_simpleLines)
            style = 0;
        // A line of colour number 0 is left out altogether, vertex marks and symbol included,
        // unless a colour is set or FillBackGround is on.
        if (!GetUseColor() && line->GetBarva() == 0 && !GetFillBackGround())
            return;
        const graphics::Color color = ElementColor(line->GetBarva());
        // A negative style counts as drawn already: the stroke is left out, but the vertex marks
        // and the line's point symbol below still appear.
        bool drawn = style < 0;
        // When the library or the style is missing, drawn stays false and the plain stroke below
        // takes over, so the line does not vanish.
        if (style >= kFirstSymbolCode && m_lineSymbols)
        {
            if (TLiniovaZnacka* symbol = m_lineSymbols->FindSymbol(style))
            {
                // Symbols belong to the library and serve many lines, so the current NoRect is
                // handed over before each use.
                symbol->SetNoRect(GetNoRect());
                symbol->ZobrazLinii(chain, color);
                drawn = true;
            }
        }
        if (!drawn)
        {
            // Styles 0 to 3 get the thin pen and 4 upwards the thick one. That includes a code
            // such as 1005 that was not found in the library.
            const int width = m_simpleLines ? 1 : (style < kFirstThickStyle ? m_thinWidth : m_thickWidth);
            // A negative colour cannot go to the pen, so the line's own colour number is used in
            // its place.
            device->SetPen(SolidPen(color >= 0 ? color : DejBarvicku(line->GetBarva()), width));
            const int count = chain->GetCoordsCount();
            for (int i = 0; i < count; ++i)
            {
                if (i == 0)
                    device->MoveTo(chain->GetX(i), chain->GetY(i));
                else
                    device->LineTo(chain->GetX(i), chain->GetY(i));
            }
        }
        if (m_linePoints && device->GetProjection()->GetScale() < 10000)
            MarkVertices(*device, *chain);
        // This symbol is separate from the line style, so neither UseSymbol nor SimpleLines
        // affects it. It stands at the reference point, turned a quarter turn from the angle of
        // the geometry.
        if (line->GetSymbol() >= kFirstSymbolCode && m_symbols)
            m_symbols->PaintSymbol(geometry->GetRefX(), geometry->GetRefY(),
                                   geometry->GetAngle() + std::numbers::pi / 2, line->GetSymbol(), color);
    }
    catch (const std::exception&)
    {
        NotDrawn();
    }
}

// --- Areas ---

TInterpretDunelPloch::TInterpretDunelPloch() = default;

TInterpretDunelPloch::~TInterpretDunelPloch() = default;

void TInterpretDunelPloch::Reset(TDevice* device)
{
    TInterpretDunelObject::Reset(device);
    // Hatches depend on the device, so they are loaded anew at each Reset and released in Close.
    m_hatches = symbol::LoadAreaHatches(device);
}

void TInterpretDunelPloch::Close()
{
    m_hatches.reset();
    TInterpretDunelObject::Close();
}

bool TInterpretDunelPloch::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TDunelAreaElement::StaticClass()) || cls.InheritsFrom(TAreaCollection::StaticClass());
}

bool TInterpretDunelPloch::CanUniGoInside(TElement* element)
{
    auto* collection = As<TAreaCollection>(element);
    return collection && IsInView(*collection);
}

bool TInterpretDunelPloch::QGoInside(TElement* element)
{
    // As with lines, a collection must be in view and not yet entered by the caller.
    if (As<TAreaCollection>(element))
        return CanUniGoInside(element) && !EnteredByCaller(element);
    return TInterpretDunelObject::QGoInside(element);
}

bool TInterpretDunelPloch::QProcessBefore(TElement* element)
{
    if (auto* collection = As<TAreaCollection>(element))
    {
        TakeSettings(*collection);
        return false;
    }
    auto* area = As<TDunelAreaElement>(element);
    TDevice* device = GetDevice();
    if (!area || !area->GetGeometry() || !device || !device->GetProjection())
        return false;
    try
    {
        const TGeometry& geometry = *area->GetGeometry();
        // The longer side decides, so long narrow areas survive. Where 3 pixels equal 6 model
        // units, an area of 5 by 1 is skipped and one of 6 by 1 goes on to the view test.
        const double longer = std::max(geometry.GetWidth(), geometry.GetHeight());
        return longer >= device->GetProjection()->GetModelLength(kMinAreaPixels) && IsInView(geometry);
    }
    catch (const std::exception&)
    {
        // An area that cannot be measured is skipped without a beep, because drawing has not
        // begun.
        return false;
    }
}

void TInterpretDunelPloch::Process(TElement* element)
{
    auto* area = As<TDunelAreaElement>(element);
    if (!area)
    {
        TInterpretDunelObject::Process(element);
        return;
    }
    TDevice* device = GetDevice();
    TGeometry* geometry = area->GetGeometry();
    if (!device || !geometry || !geometry->Is<TAreaElement>())
        return;
    try
    {
        // Only gathers the choices. The symbol is settled here, while both the set colour and the
        // area's own colour number are passed on, with useColor telling which applies.
        symbol::AreaLook look;
        look.useColor = GetUseColor();
        look.color = GetColor();
        look.symbol = GetUseSymbol() ? GetSymbol() : area->GetZnacka();
        look.colorNumber = area->GetBarva();
        symbol::DrawAreaByLook(*device, m_hatches.get(), static_cast<TAreaElement&>(*geometry), look);
    }
    catch (const std::exception&)
    {
        NotDrawn();
    }
}

// --- Texts ---

TInterpretDunelTextu::TInterpretDunelTextu() = default;

TInterpretDunelTextu::~TInterpretDunelTextu() = default;

bool TInterpretDunelTextu::IsItsClass(const kernel::ElementClass& cls)
{
    // The collections too: the interpret walks them itself (a universal interpret does not enter them for it),
    // taking their settings on the way, or the texts in them would never be drawn.
    return cls.InheritsFrom(TDunelTextElement::StaticClass()) || cls.InheritsFrom(TTextCollection::StaticClass());
}

bool TInterpretDunelTextu::QProcessBefore(TElement* element)
{
    // There is no early return as in the other kinds: a collection fails the exact class test
    // below and so is not processed either.
    if (auto* collection = As<TTextCollection>(element))
        TakeSettings(*collection);
    // Descendants of the text element (thematic texts) have interprets of their own.
    return element && &element->ClassType() == &TDunelTextElement::StaticClass();
}

void TInterpretDunelTextu::Reset(TDevice* device)
{
    TInterpretDunelObject::Reset(device);
    // The font and the working record are made only when absent, so a repeated Reset keeps them;
    // the device is set each time because it may have changed.
    if (!m_font)
        m_font = kernel::MakeElement<TBGIFont>();
    m_font->SetDevice(device);
    if (!m_text)
        m_text = kernel::MakeElement<TBGIText>();
}

void TInterpretDunelTextu::Close()
{
    m_font.reset();
    m_text.reset();
    TInterpretDunelObject::Close();
}

void TInterpretDunelTextu::On_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    TDevice* device = GetDevice();
    // The page turns white and the device is reset before the inherited handler runs; the device
    // is closed only after it, so whatever the handler draws meets an open device.
    if (device && device->GetPage())
    {
        device->GetPage()->SetColor(graphics::clWhite);
        device->Reset();
    }
    TInterpretDunelObject::On_tm_ReView(msg, handled);
    if (device)
        device->Close();
}

void TInterpretDunelTextu::Process(TElement* element)
{
    auto* textElement = As<TDunelTextElement>(element);
    if (!textElement)
    {
        TInterpretDunelObject::Process(element);
        return;
    }
    if (!m_font || !m_text)
        return;
    // With a faulty font no text is drawn, and the protocol message is posted for each text that
    // gets this far.
    if (m_font->GetFontError())
    {
        PostTextMsg(tm_Protocol, "Dunel Text interpret - FontError !");
        return;
    }
    // An exception ends only the text at hand, and the walk goes on.
    try
    {
        // One record serves all texts in turn, so the fields below are set for each of them; a
        // text without a start point is placed at 0, 0 and not where the previous one stood.
        TBGIText& text = *m_text;
        text.druh = textElement->GetDruh();
        text.barva = textElement->GetBarva();
        text.znacka = textElement->GetZnacka();
        text.dunelFont = textElement->GetDunelFont();
        text.height = textElement->GetHeight();
        text.widthCoef = textElement->GetWidthCoef();
        text.direction = textElement->GetDirection();
        text.slope = textElement->GetSlope();
        text.distance = textElement->GetDistance();
        text.textAtrib = textElement->GetTextAtrib();
        text.textMode = textElement->GetTextMode();
        // Texts are Unicode inside: the code page stays with the element for writing it back.
        text.codePage = textElement->GetCodePage();
        text.text = textElement->GetText();
        TCoordinate* start = textElement->GetStartPoint();
        text.startX = start ? start->GetX() : 0.0;
        text.startY = start ? start->GetY() : 0.0;
        m_font->SetText(text);
        // The values are read back from the record after SetText has had it, so under strict
        // rectangles drawing can change the element. Colour, Znacka, direction, TextAtrib and the
        // text itself are not written back.
        if (symbol::StrictRects())
        {
            m_font->SetDruh(text.druh);
            textElement->SetTextMode(text.textMode);
            textElement->SetDunelFont(text.dunelFont);
            textElement->SetHeight(text.height);
            textElement->SetWidthCoef(text.widthCoef);
            textElement->SetSlope(text.slope);
            textElement->SetDistance(text.distance);
        }
        // The extent of a text is known only from the font, so the view test has to wait until
        // SetText has been called.
        if (!IsInView(m_font->GetRect()))
            return;
        m_font->Draw(ElementColor(textElement->GetBarva()));
    }
    catch (const std::exception&)
    {
    }
}
