#pragma once

#include "editing/TBGIFTool.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TElement;
class TGeometry;
class TGeometryAnnotationCollection;
class TGeometryElementCollection;
class TGeometryTextAnnotation;

/**
 * Builds the annotation layer of one class of map objects and refreshes it after the map changed: labels let go
 * of geometries whose objects left the input, lost anchors are anchored again where a map object lies, every
 * object (every part of a multi-part area) without a label gets one, styles, placement and leader lines are
 * brought up to date, and labels with nothing left to annotate go. A label that keeps a geometry keeps its
 * placement, angle, visibility and leader anchors.
 *
 * Link mode (LinkToCollection is an annotation layer): labels of objects that carry a label of that layer are
 * linked to it, placed LinkDistance to its left.
 *
 * A layer the tool made itself (Output nil) stays its child; a later run with that layer as Output refreshes it in
 * place. A layer owned elsewhere is only detached from the tool on the next run.
 *
 * Without a `Device` to measure the labels on, the box says so and the run answers Error 1.
 */
class TCreateTextAnnotation : public TBGIFTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateTextAnnotation)

    void DoIt() override;

    /// Places, styles and measures one label of the layer (the check pass).
    void UpdateLabel(TGeometryTextAnnotation& label);
    /// Gives the object (or its geometry part) a label unless it has one in the layer.
    void AnnotateGeometry(TElement* object, TGeometry* geometry);

    const std::string& GetElementClassName() const { return m_elementClassName; }
    void SetElementClassName(const std::string& name) { m_elementClassName = name; }
    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }
    std::int32_t GetStyle1() const { return m_style1; }
    void SetStyle1(std::int32_t style) { m_style1 = style; }
    bool GetCheckStyle1() const { return m_checkStyle1; }
    void SetCheckStyle1(bool check) { m_checkStyle1 = check; }
    std::int32_t GetCheckValue() const { return m_checkValue; }
    void SetCheckValue(std::int32_t value) { m_checkValue = value; }
    bool GetNoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool value) { m_noGeometry = value; }
    std::int32_t GetAltStyle() const { return m_altStyle; }
    void SetAltStyle(std::int32_t style) { m_altStyle = style; }
    std::int32_t GetAltStyle1() const { return m_altStyle1; }
    void SetAltStyle1(std::int32_t style) { m_altStyle1 = style; }
    TGeometryElementCollection* GetLinkToCollection() const { return m_linkToCollection.Get(); }
    void SetLinkToCollection(TGeometryElementCollection* layer) { m_linkToCollection = layer; }
    double GetLinkDistance() const { return m_linkDistance; }
    void SetLinkDistance(double distance) { m_linkDistance = distance; }
    bool GetByText() const { return m_byText; }
    void SetByText(bool value) { m_byText = value; }
    const std::string& GetAltPropertyName() const { return m_altPropertyName; }
    void SetAltPropertyName(const std::string& name) { m_altPropertyName = name; }
    /// New labels start invisible (for creation passes that decide visibility themselves).
    void SetCreateHidden(bool hidden) { m_createHidden = hidden; }

private:
    TGeometryAnnotationCollection* PrepareLayer();
    void DetachPass(TGeometryAnnotationCollection& layer);
    void ReanchorPass(TGeometryAnnotationCollection& layer);
    void AnnotatePass();
    void CheckPass(TGeometryAnnotationCollection& layer);
    /// The linked label's main label when it belongs to the link layer of this run.
    TGeometryTextAnnotation* LinkedMain(const TGeometryTextAnnotation& label) const;
    /// Lays the label out at its reference point; a linked label then ends there, any other is centred on it
    /// when `centre`.
    void Fit(TGeometryTextAnnotation& label, bool linked, bool centre);

    std::string m_elementClassName;
    std::string m_propertyName;
    std::int32_t m_style = 0;
    std::int32_t m_style1 = 0;
    bool m_checkStyle1 = false;
    std::int32_t m_checkValue = 0;
    bool m_noGeometry = false;
    std::int32_t m_altStyle = 0;
    std::int32_t m_altStyle1 = 0;
    kernel::Ref<TGeometryElementCollection> m_linkToCollection;
    bool m_linkMode = false;
    bool m_createHidden = false;
    double m_linkDistance = 0.0;
    bool m_byText = false;
    std::string m_altPropertyName;
    /// The layer the tool holds as a child since its last run.
    kernel::Ref<TGeometryAnnotationCollection> m_layer;
};

namespace annotation {
/// The number at the start of a text after its leading blanks; 0 without digits.
std::int64_t LeadingNumber(const std::string& text);
} // namespace annotation
