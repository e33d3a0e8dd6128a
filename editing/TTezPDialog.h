#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "shell/TMevraDialog.h"

#include <QString>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAreaElement;

/**
 * Draws the hatches of the symbol folder's library "Srafy.txt" as small pictures for a picture combo box: plain
 * fill 1 first, then every code of the library, each drawn through the area interpret of user areas on a bitmap
 * of the combo's picture size. A library that cannot be read gives no pictures at all (its own protocol line
 * says why).
 */
class TPrepareARESymbols : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrepareARESymbols)

    /// The codes of the hatch library, as texts in ascending order; none when it cannot be read.
    std::vector<std::string> ListCodes();
    /// Refills the combo: item "1" (black), then one item per code with its picture of `width` × `height`.
    void FillPictureCombo(QComboBox& combo, const std::vector<std::string>& codes, int height, int width);
};

/** The form of the felling-area dialog: where the area lies, method, urgency, hatch (typed or from pictures),
 * fixed area with its reset button, the area, "Po zrušení vrátit linie" and the buttons of the editor's commands. */
class TTezPDialog_Form : public TMevraDialog_Form
{
public:
    TTezPDialog_Form();
    const char* FormClassName() const override { return "TTezPDialog_Form"; }
    QLineEdit* Edit(const char* name) const;
    QLabel* Label(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QComboBox* ComboSRF() const { return m_combo; }
    QPushButton* Button(const char* name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_combo = nullptr;
};

/**
 * The attribute dialog of the felling areas (`TTEZPlocha`, method and urgency) and plain hatch areas
 * (`TSRFPlocha`, `SRFOnly`) that the SRF area editor builds inside a frame. Result 1 writes the element (a new one
 * for a new area) and leaves it in Output; 3 asks the editor to delete the area, 4 to copy its border into SLU.
 */
class TTezPDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TTezPDialog)

    void CreateForm() override;
    void DoIt() override;
    TTezPDialog_Form* TezForm() const;
    /// Whether the picture list has been drawn (it is, once per dialog).
    bool GetPicturesFilled() const { return m_picturesFilled; }

    TElement* GetBigFrame() const { return m_bigFrame.Get(); }
    void SetBigFrame(TElement* frame) { m_bigFrame = frame; }
    TElement* GetFrame() const { return m_frame.Get(); }
    void SetFrame(TElement* frame) { m_frame = frame; }
    bool GetSRFOnly() const { return m_srfOnly; }
    void SetSRFOnly(bool only) { m_srfOnly = only; }
    bool GetCarryAreaFromFrame() const { return m_carryAreaFromFrame; }
    void SetCarryAreaFromFrame(bool carry) { m_carryAreaFromFrame = carry; }
    const std::string& GetFrameAreaPropertyName() const { return m_frameAreaPropertyName; }
    void SetFrameAreaPropertyName(const std::string& name) { m_frameAreaPropertyName = name; }
    void SetCarryArea(bool carry);
    bool GetReturnLines() const { return m_returnLines; }
    void SetReturnLines(bool value) { m_returnLines = value; }
    bool GetSRFPictures() const { return m_srfPictures; }
    void SetSRFPictures(bool value) { m_srfPictures = value; }
    bool GetBordToSluAllow() const { return m_bordToSluAllow; }
    void SetBordToSluAllow(bool value) { m_bordToSluAllow = value; }

private:
    /// The area of the input: itself when it is an area, the geometry of a map object; none otherwise.
    TAreaElement* AreaOfInput() const;
    QString FixedAreaText(TAreaElement* area) const;

    kernel::Ref<TElement> m_bigFrame;
    kernel::Ref<TElement> m_frame;
    bool m_srfOnly = false;
    bool m_carryAreaFromFrame = false;
    std::string m_frameAreaPropertyName;
    bool m_returnLines = false;
    bool m_srfPictures = false;
    bool m_bordToSluAllow = false;
    bool m_picturesFilled = false;
};
