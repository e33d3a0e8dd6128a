#pragma once

#include "kernel/TInheritanceModel.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TRegisterClassModel;
class TRegisterClassModels;
class TStringListElement;

/**
 * The world's "System register": what start-up scripts tell the user interface about classes and resources.
 * Its lists ("IMAGES", "CURSORS", "CLASS MODELS") are children found by name or created on first read; the
 * Kernel only keeps them, the explorer, property editor and graphic windows read them.
 */
class TSystemRegister : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSystemRegister)

    TStringListElement* GetImages();
    TStringListElement* GetCursors();
    TRegisterClassModels* GetClassModels();
};

/**
 * How the user interface treats one class and its descendants: alias, images, editor, interpret and sub-class
 * names, the models of single properties ("PROPERTY MODELS") and the shell settings ("SHELL").
 */
class TRegisterClassModel : public TInheritanceModel
{
public:
    QUORDA_ELEMENT_CLASS(TRegisterClassModel)

    const std::string& GetAlias() const { return m_alias; }
    void SetAlias(const std::string& alias) { m_alias = alias; }
    std::int32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::int32_t index) { m_imageIndex = index; }
    std::int32_t GetImageSelectedIndex() const { return m_imageSelectedIndex; }
    void SetImageSelectedIndex(std::int32_t index) { m_imageSelectedIndex = index; }
    const std::string& GetEditor() const { return m_editor; }
    void SetEditor(const std::string& editor) { m_editor = editor; }
    const std::string& GetInterpret() const { return m_interpret; }
    void SetInterpret(const std::string& interpret) { m_interpret = interpret; }
    const std::string& GetSubClass() const { return m_subClass; }
    void SetSubClass(const std::string& subClass) { m_subClass = subClass; }
    /// The child "PROPERTY MODELS", created on first read.
    TOwnerEntity* GetPropertyModels();
    /// The child "SHELL", created on first read.
    TOwnerEntity* GetShell();

private:
    std::string m_alias;
    std::int32_t m_imageIndex = 0;
    std::int32_t m_imageSelectedIndex = 0;
    std::string m_editor;
    std::string m_interpret;
    std::string m_subClass;
};

/** The tree of class models: an inheritance model entity whose items are TRegisterClassModels. */
class TRegisterClassModels : public TInheritanceModelEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRegisterClassModels)

    const kernel::ElementClass& GetItemClass() const override;
    /// The actual item as a class model; null without one or when it is of another item class.
    TRegisterClassModel* GetActualClassModel() const;
};

/** How one property is shown: alias, image and editor. */
class TRegisterPropertyModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRegisterPropertyModel)

    const std::string& GetAlias() const { return m_alias; }
    void SetAlias(const std::string& alias) { m_alias = alias; }
    std::int32_t GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::int32_t index) { m_imageIndex = index; }
    const std::string& GetEditor() const { return m_editor; }
    void SetEditor(const std::string& editor) { m_editor = editor; }

private:
    std::string m_alias;
    std::int32_t m_imageIndex = 0;
    std::string m_editor;
};
