#include "editing/GeometryAnnotation.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TRectangle.h"
#include "kernel/CzechCollation.h"
#include "kernel/LoadingScope.h"
#include "kernel/TMevraMessage.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "outside/symbol/TBGIFont.h"
#include "outside/symbol/TTextStyles.h"
#include "platform/Exception.h"
#include "space/TGeometry.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kCollectionProperties[] = {
    kernel::Property<&TGeometryAnnotationCollection::GetElementClassName,
                     &TGeometryAnnotationCollection::SetElementClassName>("ElementClassName"),
    kernel::Property<&TGeometryAnnotationCollection::GetPropertyName, &TGeometryAnnotationCollection::SetPropertyName>(
        "PropertyName"),
    kernel::Property<&TGeometryAnnotationCollection::GetAltPropertyName,
                     &TGeometryAnnotationCollection::SetAltPropertyName>("AltPropertyName"),
    kernel::Property<&TGeometryAnnotationCollection::GetStyle, &TGeometryAnnotationCollection::SetStyle>("Style"),
    kernel::Property<&TGeometryAnnotationCollection::GetNoGeometry, &TGeometryAnnotationCollection::SetNoGeometry>(
        "NoGeometry"),
    kernel::Property<&TGeometryAnnotationCollection::GetByText, &TGeometryAnnotationCollection::SetByText>("ByText"),
    kernel::Property<&TGeometryAnnotationCollection::GetError, &TGeometryAnnotationCollection::SetError>("Error"),
};

constexpr kernel::PropInfo kTextAnnotationProperties[] = {
    kernel::ReadOnly<&TGeometryTextAnnotation::GetText>("Text"),
    kernel::Property<&TGeometryTextAnnotation::GetStyle, &TGeometryTextAnnotation::SetStyle>("Style"),
    // A new label is visible, so a hidden one must say so in the file: model streams leave out a false Boolean.
    kernel::Property<&TGeometryTextAnnotation::GetVisible, &TGeometryTextAnnotation::SetVisible>("Visible").Default(1),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetIsNumber>("IsNumber"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetIsUpperCase>("IsUpperCase"),
    kernel::Property<&TGeometryTextAnnotation::GetNoFous, &TGeometryTextAnnotation::SetNoFous>("NoFous"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetLinked>("Linked"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetHasLink>("HasLink"),
    kernel::WriteOnly<&TGeometryTextAnnotation::SetUnLink>("UnLink"),
    kernel::WriteOnly<&TGeometryTextAnnotation::SetAnchor>("Anchor"),
    kernel::Property<&TGeometryTextAnnotation::GetNoAnchor, &TGeometryTextAnnotation::SetNoAnchor>("NoAnchor"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetMishMash>("MishMash"),
    kernel::Property<&TGeometryTextAnnotation::GetAngle, &TGeometryTextAnnotation::SetAngle>("Angle"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetByText>("ByText"),
    kernel::ReadOnly<&TGeometryTextAnnotation::GetMulti>("Multi"),
    kernel::Property<&TGeometryTextAnnotation::GetAltText, &TGeometryTextAnnotation::SetAltText>("AltText"),
};

constexpr kernel::PropInfo kAbscissaProperties[] = {
    kernel::Property<&TAnnotationAbscissa::GetX1, &TAnnotationAbscissa::SetX1>("X1"),
    kernel::Property<&TAnnotationAbscissa::GetY1, &TAnnotationAbscissa::SetY1>("Y1"),
    kernel::Property<&TAnnotationAbscissa::GetX2, &TAnnotationAbscissa::SetX2>("X2"),
    kernel::Property<&TAnnotationAbscissa::GetY2, &TAnnotationAbscissa::SetY2>("Y2"),
};

constexpr kernel::PropInfo kLostAnchorProperties[] = {
    kernel::Property<&TAnnotationLostAnchor::GetX, &TAnnotationLostAnchor::SetX>("X"),
    kernel::Property<&TAnnotationLostAnchor::GetY, &TAnnotationLostAnchor::SetY>("Y"),
    kernel::Property<&TAnnotationLostAnchor::GetFous, &TAnnotationLostAnchor::SetFous>("Fous"),
};

/// Labels lay their texts out with this attribute byte and in code page 852, the values Dunel blocks expect of
/// texts made from them.
constexpr std::uint8_t kLabelTextAtrib = 0x0A;

bool IsExactly(const TElement* element, const kernel::ElementClass& cls)
{
    return element && &element->ClassType() == &cls;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryAnnotationCollection, TGeometryElementCollection, kCollectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryAnnotation, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryTextAnnotation, TGeometryAnnotation, kTextAnnotationProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAnnotationAbscissa, TRectEntity, kAbscissaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAnnotationLostAnchor, TOwnerElement, kLostAnchorProperties);

// --- The layer ---

void TGeometryAnnotationCollection::SetElementClassName(const std::string& name)
{
    m_error = 0;
    m_elementClassName = name;
    m_elementClass = GetMevraClass(name);
    if (!m_elementClass)
        m_error = 1;
}

// --- The label: what it reads ---

TGeometryAnnotationCollection* TGeometryTextAnnotation::GetCollection() const
{
    return static_cast<TGeometryAnnotationCollection*>(FindOwnerClass(TGeometryAnnotationCollection::StaticClass()));
}

TGeometry* TGeometryTextAnnotation::MainGeometry() const
{
    return FindElementClass<TGeometry>();
}

TGeometryTextAnnotation* TGeometryTextAnnotation::MainLabel() const
{
    return static_cast<TGeometryTextAnnotation*>(FindOwnerClass(TGeometryTextAnnotation::StaticClass()));
}

TGeometryTextAnnotation* TGeometryTextAnnotation::LinkedLabel() const
{
    return FindElementClass<TGeometryTextAnnotation>();
}

TElement* TGeometryTextAnnotation::GetAnnotatedElement() const
{
    TGeometryAnnotationCollection* layer = GetCollection();
    if (!layer)
        return nullptr;
    if (layer->GetNoGeometry())
        return ElementsCount() > 0 ? Get(0) : nullptr;
    if (!layer->GetElementClass())
        return nullptr;
    TGeometry* geometry = MainGeometry();
    return geometry ? geometry->FindClassInOwners(*layer->GetElementClass()) : nullptr;
}

std::string TGeometryTextAnnotation::GetText() const
{
    TGeometryAnnotationCollection* layer = GetCollection();
    TElement* object = GetAnnotatedElement();
    if (!layer || !object)
        return {};
    const std::string& name = m_altText ? layer->GetAltPropertyName() : layer->GetPropertyName();
    if (name.empty())
        return "???";
    return object->GetPropertyStringByName(name);
}

bool TGeometryTextAnnotation::GetIsNumber() const
{
    for (const char c : GetText())
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool TGeometryTextAnnotation::GetIsUpperCase() const
{
    const std::string text = GetText();
    return text == kernel::UpperCase(text);
}

bool TGeometryTextAnnotation::GetLinked() const
{
    return MainLabel() != nullptr;
}

bool TGeometryTextAnnotation::GetHasLink() const
{
    return LinkedLabel() != nullptr;
}

bool TGeometryTextAnnotation::GetByText() const
{
    TGeometryAnnotationCollection* layer = GetCollection();
    return layer && layer->GetByText();
}

bool TGeometryTextAnnotation::GetMulti() const
{
    int geometries = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TGeometry>() && ++geometries > 1)
            return true;
    return false;
}

std::int32_t TGeometryTextAnnotation::EffectiveStyle() const
{
    if (m_style >= 1)
        return m_style;
    TGeometryAnnotationCollection* layer = GetCollection();
    return layer ? layer->GetStyle() : 0;
}

bool TGeometryTextAnnotation::GetMishMash() const
{
    TGeometryAnnotationCollection* layer = GetCollection();
    if (!layer || layer->GetNoGeometry() || !layer->GetElementClass())
        return false;
    const kernel::ElementClass& cls = *layer->GetElementClass();
    TElement* reference = nullptr;
    std::string referenceText;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        auto* geometry = dynamic_cast<TGeometry*>(Get(i));
        TElement* object = geometry ? geometry->FindClassInOwners(cls) : nullptr;
        if (!object)
            continue;
        if (!reference)
        {
            reference = object;
            if (layer->GetByText())
                referenceText = object->GetPropertyStringByName(layer->GetPropertyName());
            continue;
        }
        if (layer->GetByText())
        {
            if (!kernel::SameText(object->GetPropertyStringByName(layer->GetPropertyName()), referenceText))
                return true;
        }
        else if (object != reference)
            return true;
    }
    return false;
}

// --- The label: commands ---

void TGeometryTextAnnotation::SetUnLink(bool)
{
    if (TGeometryTextAnnotation* main = MainLabel())
        main->RemoveElement(this);
    else if (TGeometryTextAnnotation* linked = LinkedLabel())
        RemoveElement(linked);
}

void TGeometryTextAnnotation::SetAnchor(bool anchor)
{
    if (!anchor)
        return;
    while (TGeometry* geometry = MainGeometry())
    {
        RemoveElement(geometry);
        // A geometry the label alone still held has no map object left to free it.
        if (geometry->NoOwners())
            kernel::Free(geometry);
    }
}

// --- The label: children leaving ---

void TGeometryTextAnnotation::RemoveElement(TElement* element)
{
    const int index = IndexOf(element);
    // A model being read (or a broken one being discarded) is taken apart as it stands.
    if (m_destroying || index < 0)
    {
        TGeometryAnnotation::RemoveElement(element);
        return;
    }
    auto* geometry = dynamic_cast<TGeometry*>(element);
    TAnnotationLostAnchor* anchor = nullptr;
    if (geometry && !m_noAnchor)
    {
        anchor = kernel::NewElement<TAnnotationLostAnchor>();
        anchor->SetX(geometry->GetRefX());
        anchor->SetY(geometry->GetRefY());
        if (index == GetLastIndex())
            AddElement(anchor);
        else
            InsertElement(index + 1, anchor);
    }
    TGeometryAnnotation::RemoveElement(element);
    if (!geometry || index == 0)
        return;
    if (auto* leader = Get(index - 1); IsExactly(leader, TAnnotationAbscissa::StaticClass()))
    {
        auto* abscissa = static_cast<TAnnotationAbscissa*>(leader);
        if (anchor)
        {
            anchor->SetX(abscissa->GetX1());
            anchor->SetY(abscissa->GetY1());
            anchor->SetFous(true);
        }
        FreeElement(abscissa);
    }
}

namespace {

/// The element a loader makes for a record of a class it does not know is a plain owner entity; a label never has
/// one as a child otherwise.
bool IsUnknownRecord(const TElement* element)
{
    return IsExactly(element, TOwnerEntity::StaticClass());
}

} // namespace

void TGeometryTextAnnotation::AddElement(TElement* element)
{
    if (!kernel::IsLoadingModel() || !IsUnknownRecord(element))
    {
        TGeometryAnnotation::AddElement(element);
        return;
    }
    // The label keeps its place on the map, and a refresh can anchor it again: the lost anchor lies where the
    // geometry's leader began, or at the label's own reference point. The leader stays until that refresh: it is
    // one of the elements the loader is reading, which it alone may free.
    auto* anchor = kernel::NewElement<TAnnotationLostAnchor>();
    anchor->SetMadeWhileLoading();
    anchor->SetX(GetRefX());
    anchor->SetY(GetRefY());
    if (TElement* last = ElementsCount() > 0 ? Get(GetLastIndex()) : nullptr;
        IsExactly(last, TAnnotationAbscissa::StaticClass()))
    {
        auto* leader = static_cast<TAnnotationAbscissa*>(last);
        anchor->SetX(leader->GetX1());
        anchor->SetY(leader->GetY1());
        anchor->SetFous(true);
    }
    TGeometryAnnotation::AddElement(anchor);
    PostTextMsg(tm_Protocol, "Popis: geometrie neznámé třídy v souboru chybí, popis zůstává na místě se ztracenou "
                             "kotvou");
    // Refused, so the loader frees the stand-in unless a map object holds it.
    throw platform::Exception("Popis nepřijímá element neznámé třídy");
}

void TGeometryTextAnnotation::RemoveElementIndex(int index)
{
    // A broken load is taken apart by index: an anchor the label made in place of a missing geometry is known to no
    // loader, so it goes here.
    auto* anchor = index >= 0 && index < ElementsCount() ? dynamic_cast<TAnnotationLostAnchor*>(Get(index)) : nullptr;
    TGeometryAnnotation::RemoveElementIndex(index);
    if (anchor && anchor->GetMadeWhileLoading() && anchor->NoOwners())
        kernel::Free(anchor);
}

bool TGeometryTextAnnotation::CanFreeElement(const TElement* element)
{
    return !m_destroying && element && element->Is<TGeometry>();
}

void TGeometryTextAnnotation::Destroy()
{
    m_noAnchor = true;
    m_destroying = true;
    TGeometryAnnotation::Destroy();
}

// --- Leader lines and lost anchors ---

void TAnnotationAbscissa::Update()
{
    TRectangle* rect = GetRect();
    rect->UpdateByXY(m_x1, m_y1);
    rect->UpdateByXY(m_x2, m_y2);
}

// --- Shared routines ---

namespace annotation {

void PrepareText(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text)
{
    EnsureLabelStyles(font);
    const std::int32_t style = label.EffectiveStyle();
    text.druh = style;
    text.startX = label.GetRefX();
    text.startY = label.GetRefY();
    text.direction = label.GetAngle();
    text.textAtrib = symbol::TextAtribFromByte(kLabelTextAtrib);
    text.codePage = TCodePage::cp852;
    // Texts are Unicode inside: the renderer takes the label's text as it is.
    text.text = label.GetText();
    font.SetText(text);
    if (font.ApplyStyle(text, style))
        font.SetText(text);
}

TDoubleRect LayOutText(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text)
{
    PrepareText(label, font, text);
    return font.CalculateOpsanyObdelnik(text);
}

void PlaceLabel(TGeometryTextAnnotation& label, const TDoubleRect& rect, double x, double y)
{
    label.SetMinX(rect.MinX);
    label.SetMinY(rect.MinY);
    label.SetMaxX(rect.MaxX);
    label.SetMaxY(rect.MaxY);
    label.SetAbsRefX(x);
    label.SetAbsRefY(y);
}

void FitLabel(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text)
{
    const TDoubleRect rect = LayOutText(label, font, text);
    PlaceLabel(label, rect, text.startX, text.startY);
}

void UpdateLeaders(TGeometryTextAnnotation& label)
{
    std::vector<TGeometry*> geometries;
    for (int i = 0; i < label.ElementsCount(); ++i)
        if (auto* geometry = dynamic_cast<TGeometry*>(label.Get(i)))
            geometries.push_back(geometry);

    TGeometryTextAnnotation* linked = label.LinkedLabel();
    const bool linkShown = linked && linked->GetVisible();
    double cx = label.GetCenterX();
    if (linkShown)
        cx -= (cx - linked->GetCenterX()) / 2;
    const double cy = label.GetCenterY();
    const double left = (linkShown ? linked->GetMinX() : label.GetMinX()) - 5;
    const double bottom = label.GetMinY() - 5;
    const double right = label.GetMaxX() + 2;
    const double top = label.GetMaxY() + 2;
    // Bottom left to right, right bottom to top, top right to left, left top to bottom.
    const double sides[4][4] = {
        {left, bottom, right, bottom}, {right, bottom, right, top}, {right, top, left, top}, {left, top, left, bottom}};

    for (TGeometry* geometry : geometries)
    {
        const int index = label.IndexOf(geometry);
        double ax = geometry->GetRefX();
        double ay = geometry->GetRefY();
        TAnnotationAbscissa* leader = nullptr;
        if (index > 0 && IsExactly(label.Get(index - 1), TAnnotationAbscissa::StaticClass()))
        {
            leader = static_cast<TAnnotationAbscissa*>(label.Get(index - 1));
            ax = leader->GetX1();
            ay = leader->GetY1();
        }
        const bool wanted = !label.GetNoFous() && !geometry->IsHitByXY(cx, cy, 2.0);
        bool crossed = false;
        double px = 0.0;
        double py = 0.0;
        if (wanted)
            for (const auto& side : sides)
            {
                bool parallel = false;
                bool onFirst = false;
                bool onSecond = false;
                PrusecikUsecek(ax, ay, cx, cy, side[0], side[1], side[2], side[3], px, py, parallel, onFirst, onSecond);
                if (!parallel && onFirst && onSecond)
                {
                    crossed = true;
                    break;
                }
            }
        if (crossed)
        {
            if (!leader)
            {
                leader = kernel::NewElement<TAnnotationAbscissa>();
                label.InsertElement(index, leader);
            }
            leader->SetX1(ax);
            leader->SetY1(ay);
            leader->SetX2(px);
            leader->SetY2(py);
            leader->ResetAndUpdate();
        }
        else if (leader)
            label.FreeElement(leader);
    }
}

void EnsureLabelStyles(TBGIFont& font)
{
    TTextStyles* styles = font.GetStyles();
    if (styles->ElementsCount() > 0)
        return;
    // Without a style table of the project every label would be laid out with no height; these give the
    // numbers 0 to 9 growing sizes, as a stand map's label levels expect. The letters are black: the map's areas
    // are mostly light, and the interpret rings them with a light halo where they lie on dark ones. (Colour
    // number 0 is white, which left labels unseen on the white stand groups.)
    constexpr std::int32_t kBlack = 13;
    for (std::int32_t code = 0; code <= 9; ++code)
    {
        auto* style = kernel::NewElement<TFontTextStyle>();
        style->code = code;
        style->height = 8.0 + 2.0 * code;
        style->widthCoef = 1.0;
        style->colour = kBlack;
        styles->AddElement(style);
    }
}

} // namespace annotation

void GeometryAnnotation_Initialize()
{
    RegisterMevraClass(TGeometryAnnotationCollection::StaticClass());
    RegisterMevraClass(TGeometryAnnotation::StaticClass());
    RegisterMevraClass(TGeometryTextAnnotation::StaticClass());
    RegisterMevraClass(TAnnotationAbscissa::StaticClass());
    RegisterMevraClass(TAnnotationLostAnchor::StaticClass());
}
