#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TModelProperties;
class TStringListElement;

/**
 * The description of one property, named after it: the value the property is to get (`Value`, unless it is only
 * linked) and its links to other models ("LINKS"). Models are data that scripts build and editors change; they
 * are shared between the model tree and the element they describe (both owners).
 */
class TPropertyModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPropertyModel)

    // --- Virtual slot added by the property model ---
    /// The element whose property this describes: the instance of the element model holding this one; null when
    /// there is none.
    virtual TElement* GetInstance();

    const std::string& GetAlias() const { return m_alias; }
    void SetAlias(const std::string& alias) { m_alias = alias; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }
    bool GetLinkOnly() const { return m_linkOnly; }
    void SetLinkOnly(bool linkOnly) { m_linkOnly = linkOnly; }
    /// The child "LINKS", created on first read.
    TOwnerEntity* GetLinks();
    /// True when there is no "LINKS" child with links in it.
    bool GetNoLinks() const;
    /// Adds a source link holding `source` to "LINKS"; null is ignored.
    void SetNewSourceLink(TElement* source);
    /// Adds a destination link holding `destination` to "LINKS"; null is ignored.
    void SetNewDestinationLink(TElement* destination);
    /// Runs every link of "LINKS" in order (nothing without the list).
    void LinkAll();

private:
    std::string m_alias;
    std::string m_value;
    bool m_linkOnly = false;
};

/**
 * The description of an element: its class name, the property models of its properties ("PROPERTIES"), models
 * of its sub-elements ("ELEMENTS") and images ("IMAGES"). A model is attached to the element it describes by
 * being its child; `GetInstance` finds that element among the model's owners by name and class name.
 */
class TElementModel : public TPropertyModel
{
public:
    QUORDA_ELEMENT_CLASS(TElementModel)

    /// Among the model's owners, the first whose name and class name equal the model's name and ElementClassName
    /// (without regard to case); null when none.
    TElement* GetInstance() override;

    const std::string& GetElementClassName() const { return m_elementClassName; }
    void SetElementClassName(const std::string& name) { m_elementClassName = name; }
    const std::string& GetAttachToPropertyName() const { return m_attachToPropertyName; }
    void SetAttachToPropertyName(const std::string& name) { m_attachToPropertyName = name; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    std::int32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::int32_t index) { m_imageIndex = index; }

    /// The child "PROPERTIES", created on first read.
    TModelProperties* GetModelProperties();
    /// The same list without creating it.
    TModelProperties* FindModelProperties() const;
    /// The child "ELEMENTS", created on first read.
    TOwnerEntity* GetModelElements();
    /// The child "IMAGES", created on first read.
    TStringListElement* GetImages();
    bool GetNoModelProperties() const;
    bool GetNoModelElements() const;
    bool GetNoImages() const;
    /// Adds a new property model of that name to "PROPERTIES".
    void SetNewPropertyName(const std::string& name);
    /// The last child of "PROPERTIES"; null when the list is absent or empty or its last child is no property model.
    TPropertyModel* GetLastPropertyModel() const;
    /// Adds a new element model of that name to "ELEMENTS".
    void SetNewElementName(const std::string& name);
    /// Appends the line to "IMAGES".
    void SetNewImage(const std::string& line);

private:
    std::int32_t m_imageIndex = 0;
    std::string m_elementClassName;
    std::string m_comment;
    std::string m_attachToPropertyName;
};

/**
 * The property models of an element model. Property access by name reaches the models themselves, so scripts
 * write `Properties.Width := 10` to record a value and read `Properties.Width` to get the model Width (as an
 * object reference); a name without a model creates one. Every name therefore counts as a property here.
 */
class TModelProperties : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TModelProperties)

    /// The property model named `name` (without regard to case), created and added when missing.
    TPropertyModel* PropertyModel(const std::string& name);

    bool HasPropertyByName(const std::string& name) override;
    /// The handle of the property model `name`, in decimal.
    std::string GetPropertyStringByName(const std::string& name) override;
    /// Records `text` as the Value of the property model `name`.
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
};

/**
 * A link between two models; its only child is the model it points at. `Link` copies a value from the source
 * model's instance to the destination model's instance: a property's text from a property model, the element
 * itself (as a reference, or as a new child of an entity) from an element model.
 */
class TModelLink : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TModelLink)

    // --- Virtual slots added by the link, in slot order ---
    virtual TElement* GetDestination();
    virtual TElement* GetSource();

    /// The model the link points at (its first child); null when it holds none.
    TElement* GetTarget() const;
    /// Frees (or detaches) what the link holds and holds `target` instead.
    void LinkTo(TElement* target);
    /// Applies the link; a link whose ends cannot be resolved does nothing.
    void Link();

protected:
    /// The first property model among the link's owners and theirs (the model whose "LINKS" holds it).
    TElement* HoldingModel();
};

/** A link whose source is the model it holds and whose destination is the property model holding the link. */
class TSourceModelLink : public TModelLink
{
public:
    QUORDA_ELEMENT_CLASS(TSourceModelLink)

    TElement* GetDestination() override;
    TElement* GetSource() override;
};

/** A link whose destination is the model it holds and whose source is the property model holding the link. */
class TDestinationModelLink : public TModelLink
{
public:
    QUORDA_ELEMENT_CLASS(TDestinationModelLink)

    TElement* GetDestination() override;
    TElement* GetSource() override;
};

/**
 * The model of a tool: an element model with the models of its sub-tools ("TOOLS"), whether the technology built
 * from it creates its tools only on demand (`DynamicTool`) and a keyboard shortcut.
 */
class TToolModel : public TElementModel
{
public:
    QUORDA_ELEMENT_CLASS(TToolModel)

    bool GetDynamicTool() const { return m_dynamicTool; }
    void SetDynamicTool(bool dynamicTool) { m_dynamicTool = dynamicTool; }
    const std::string& GetShortCut() const { return m_shortCut; }
    void SetShortCut(const std::string& shortCut) { m_shortCut = shortCut; }
    /// The child "TOOLS", created on first read.
    TOwnerEntity* GetModelTools();
    /// The same list without creating it.
    TOwnerEntity* FindModelTools() const;
    bool GetNoModelTools() const;
    /// Adds a new tool model of that name to "TOOLS".
    void SetNewToolName(const std::string& name);
    /// The last child of "TOOLS"; null when the list is absent or empty or its last child is no tool model.
    TToolModel* GetLastTool() const;

private:
    bool m_dynamicTool = false;
    std::string m_shortCut;
};
