#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/TOwnerElement.h"
#include "space/TGeometryElementCollection.h"

#include <cstdint>
#include <string>

class TBGIFont;
class TBGIText;
class TGeometry;
namespace kernel {
class ElementClass;
}

/**
 * An annotation layer: its children are labels that read their text from a published property of the map objects
 * of one class. The layer names the class and the property; labels carry only placement and anchors.
 */
class TGeometryAnnotationCollection : public TGeometryElementCollection
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryAnnotationCollection)

    const std::string& GetElementClassName() const { return m_elementClassName; }
    /// Looks the class up by name; Error becomes 1 when no registered class has that name.
    void SetElementClassName(const std::string& name);
    const kernel::ElementClass* GetElementClass() const { return m_elementClass; }
    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    const std::string& GetAltPropertyName() const { return m_altPropertyName; }
    void SetAltPropertyName(const std::string& name) { m_altPropertyName = name; }
    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }
    bool GetNoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool value) { m_noGeometry = value; }
    bool GetByText() const { return m_byText; }
    void SetByText(bool value) { m_byText = value; }
    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t error) { m_error = error; }

private:
    std::int32_t m_style = 0;
    std::string m_elementClassName;
    std::string m_propertyName;
    const kernel::ElementClass* m_elementClass = nullptr;
    std::int32_t m_error = 0;
    bool m_noGeometry = false;
    bool m_byText = false;
    std::string m_altPropertyName;
};

/** The base of labels. */
class TGeometryAnnotation : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryAnnotation)
};

/**
 * One label. Its extent is the box of its rendered text and its absolute reference point the start of the text
 * line. Its children, in one ordered list: the annotated geometries (shared with their map objects), a leader line
 * (TAnnotationAbscissa) directly before the geometry it belongs to, lost anchors where a geometry left, and a
 * linked label placed to its left.
 */
class TGeometryTextAnnotation : public TGeometryAnnotation
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryTextAnnotation)

    /// The layer: the first owner that is an annotation layer.
    TGeometryAnnotationCollection* GetCollection() const;
    /// The map object that gives the text; none without a layer or a resolvable object.
    TElement* GetAnnotatedElement() const;

    std::string GetText() const;
    bool GetIsNumber() const;
    bool GetIsUpperCase() const;
    /// The label is the linked label of a main label.
    bool GetLinked() const;
    bool GetHasLink() const;
    /// Ends the link this label takes part in; both labels stay in their layer.
    void SetUnLink(bool);
    /// True lets every geometry go, each leaving a lost anchor unless NoAnchor.
    void SetAnchor(bool anchor);
    /// The geometries belong to different map objects (or, by text, to objects of different texts).
    bool GetMishMash() const;
    bool GetByText() const;
    bool GetMulti() const;

    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }
    /// The label's own style, or the layer's when it has none; 0 without a layer.
    std::int32_t EffectiveStyle() const;
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool GetNoFous() const { return m_noFous; }
    void SetNoFous(bool value) { m_noFous = value; }
    bool GetNoAnchor() const { return m_noAnchor; }
    void SetNoAnchor(bool value) { m_noAnchor = value; }
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle) { m_angle = angle; }
    bool GetAltText() const { return m_altText; }
    void SetAltText(bool value) { m_altText = value; }
    bool GetDestroying() const { return m_destroying; }

    /// The first geometry child; none when the label has none.
    TGeometry* MainGeometry() const;
    /// The main label of a linked label.
    TGeometryTextAnnotation* MainLabel() const;
    /// The linked label (the first child label).
    TGeometryTextAnnotation* LinkedLabel() const;

    /// A geometry leaving the label leaves a lost anchor in its place (unless NoAnchor), taking over the anchor
    /// end of its leader line, which goes.
    void RemoveElement(TElement* element) override;
    /// While a project loads, a geometry the file could not give (its class unknown here) leaves a lost anchor in
    /// its place, with a protocol line, and is refused; anything else is added as usual.
    void AddElement(TElement* element) override;
    /// Plain removal by index; an anchor made while loading that nothing holds any more is freed.
    void RemoveElementIndex(int index) override;
    /// A map object freeing its geometry may: a label never keeps a shared geometry alive.
    bool CanFreeElement(const TElement* element) override;
    void Destroy() override;

private:
    bool m_visible = true;
    std::int32_t m_style = 0;
    bool m_noFous = false;
    bool m_noAnchor = false;
    double m_angle = 0.0;
    bool m_destroying = false;
    bool m_altText = false;
};

/** A leader line from (X1, Y1) at the annotated geometry to (X2, Y2) at the label's box. */
class TAnnotationAbscissa : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAnnotationAbscissa)

    double GetX1() const { return m_x1; }
    void SetX1(double x) { m_x1 = x; }
    double GetY1() const { return m_y1; }
    void SetY1(double y) { m_y1 = y; }
    double GetX2() const { return m_x2; }
    void SetX2(double x) { m_x2 = x; }
    double GetY2() const { return m_y2; }
    void SetY2(double y) { m_y2 = y; }

    /// Grows the extent by both ends (ResetAndUpdate therefore gives the segment's box).
    void Update() override;

private:
    double m_y1 = 0.0;
    double m_y2 = 0.0;
    double m_x1 = 0.0;
    double m_x2 = 0.0;
};

/** Where a geometry left a label; Fous tells that the place is the anchor end of a former leader line. */
class TAnnotationLostAnchor : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TAnnotationLostAnchor)

    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }
    bool GetFous() const { return m_fous; }
    void SetFous(bool fous) { m_fous = fous; }
    /// Made by its label while a project loaded, in place of a geometry the file could not give: the loader does not
    /// know it, so the label frees it when a broken load is taken apart.
    bool GetMadeWhileLoading() const { return m_madeWhileLoading; }
    void SetMadeWhileLoading() { m_madeWhileLoading = true; }

private:
    double m_y = 0.0;
    double m_x = 0.0;
    bool m_fous = false;
    bool m_madeWhileLoading = false;
};

namespace annotation {

/// Puts the label's style, start point, direction, attribute byte, code page and text into the record, hands it
/// to the renderer, applies the style and computes the record's bounding rectangle (returned).
TDoubleRect LayOutText(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text);
/// The same without the bounding rectangle: what drawing needs.
void PrepareText(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text);
/// LayOutText, then the label's extent := the rectangle and its reference point := the record's start point.
void FitLabel(TGeometryTextAnnotation& label, TBGIFont& font, TBGIText& text);
/// Places the box of `rect` as the label's extent with its reference point at (x, y).
void PlaceLabel(TGeometryTextAnnotation& label, const TDoubleRect& rect, double x, double y);
/// Creates, moves or drops the leader line of each annotated geometry.
void UpdateLeaders(TGeometryTextAnnotation& label);
/// Gives a renderer without text styles the label styles, so labels have a size before a style table is set up.
void EnsureLabelStyles(TBGIFont& font);

} // namespace annotation

void GeometryAnnotation_Initialize();
