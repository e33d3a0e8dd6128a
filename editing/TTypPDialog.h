#pragma once

#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "shell/TMevraDialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TEntity;

/** The form of the typology dialog: the area, the forest type (LT, and SLT from its first two characters), the
 * natural forest area and its part, the fixed area, TVL, upkeep, PLT with its name, and the one-line change note. */
class TTypPDialog_Form : public TMevraDialog_Form
{
public:
    TTypPDialog_Form();
    const char* FormClassName() const override { return "TTypPDialog_Form"; }
    QLineEdit* Edit(const char* name) const;
    QPlainTextEdit* Zmena() const { return m_zmena; }
    QPushButton* DeleteButton() const { return m_delete; }
    QLabel* AreaLabel() const { return m_area; }
    /// Pasted lines are joined into one; the label counts the characters.
    void ZmenaChanged();

private:
    QPlainTextEdit* m_zmena = nullptr;
    QLabel* m_zmenaLabel = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_area = nullptr;
    bool m_inChange = false;
};

/**
 * What the area attribute dialogs share: the tool's comment and the texts that head the form for a new and for an
 * existing object. Each dialog publishes these as its own properties.
 */
class TAreaAttributeDialog : public TMevraDialog
{
public:
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& text) { m_comment = text; }
    const std::string& GetNewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const std::string& text) { m_newObjectText = text; }
    const std::string& GetOldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const std::string& text) { m_oldObjectText = text; }

protected:
    /// The form's title: the text for an existing or a new object, then the comment.
    std::string FormTitle(bool existing) const { return (existing ? m_oldObjectText : m_newObjectText) + m_comment; }

private:
    std::string m_comment;
    std::string m_newObjectText;
    std::string m_oldObjectText;
};

/** An area attribute dialog that also carries the frames its tool was given. */
class TFramedAreaDialog : public TAreaAttributeDialog
{
public:
    TElement* GetFrame() const { return m_frame.Get(); }
    void SetFrame(TElement* frame) { m_frame = frame; }
    TElement* GetBigFrame() const { return m_bigFrame.Get(); }
    void SetBigFrame(TElement* frame) { m_bigFrame = frame; }

private:
    kernel::Ref<TElement> m_frame;
    kernel::Ref<TElement> m_bigFrame;
};

/**
 * The attribute dialog of a forest-type (typology) area: a new area becomes a `Tgis_LT`; OK writes the fields into
 * its properties, then colour 9 and symbol 1.
 */
class TTypPDialog : public TFramedAreaDialog
{
public:
    QUORDA_ELEMENT_CLASS(TTypPDialog)
    void CreateForm() override;
    void DoIt() override;
    TTypPDialog_Form* TypForm() const;
};

/** The form of the district dialog: number (0 to 1000) and name. */
class TRevPDialog_Form : public TMevraDialog_Form
{
public:
    TRevPDialog_Form();
    const char* FormClassName() const override { return "TRevPDialog_Form"; }
    QSpinBox* Cislo() const { return m_cislo; }
    QLineEdit* Nazev() const { return m_nazev; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    QSpinBox* m_cislo = nullptr;
    QLineEdit* m_nazev = nullptr;
    QPushButton* m_delete = nullptr;
};

/**
 * The attribute dialog of a forest district (`Tgis_LS`) area of the district level: areas of one number are
 * gathered into one district; renumbering a district to the number of another merges it into that one.
 */
class TRevPDialog : public TAreaAttributeDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRevPDialog)
    void CreateForm() override;
    void DoIt() override;
    TRevPDialog_Form* RevForm() const;

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    const std::string& GetLayerName() const { return m_layerName; }
    void SetLayerName(const std::string& name) { m_layerName = name; }

private:
    kernel::Ref<TEntity> m_level;
    std::int32_t m_color = 0;
    std::string m_layerName;
};

/** The form of the water dialog: the water body's name and the area in hectares. */
class TVODPDialog_Form : public TMevraDialog_Form
{
public:
    TVODPDialog_Form();
    const char* FormClassName() const override { return "TVODPDialog_Form"; }
    QLineEdit* Name() const { return m_name; }
    QLabel* AreaLabel() const { return m_area; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    QLineEdit* m_name = nullptr;
    QLabel* m_area = nullptr;
    QPushButton* m_delete = nullptr;
};

/**
 * The attribute dialog of a water area: a Dunel area whose water body's name is kept in a dynamic property; a new
 * area gets the kind, colour and symbol set on the dialog.
 */
class TVodPDialog : public TFramedAreaDialog
{
public:
    QUORDA_ELEMENT_CLASS(TVodPDialog)
    void CreateForm() override;
    void DoIt() override;
    TVODPDialog_Form* VodForm() const;

    std::int32_t GetGroup() const { return m_group; }
    void SetGroup(std::int32_t group) { m_group = group; }
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    std::int32_t GetSymbol() const { return m_symbol; }
    void SetSymbol(std::int32_t symbol) { m_symbol = symbol; }
    const std::string& GetDynamicProp() const { return m_dynamicProp; }
    void SetDynamicProp(const std::string& name) { m_dynamicProp = name; }

private:
    std::int32_t m_group = 0;
    std::int32_t m_color = 0;
    std::int32_t m_symbol = 0;
    std::string m_dynamicProp;
};
