#pragma once

#include "kernel/Ref.h"
#include "linenet/TPointLineSnapTool.h"
#include "shell/TMevraDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TPolyLineElement;

/**
 * The line dialog a line editor opens: the editor's snap tool to show and change, and what the line allows (drop
 * it, change its vertices, reverse it). It has no form of its own: the standard dialog form answers OK (1) or
 * Storno (2). The flags are written through virtual writers, so a dialog with buttons shows what they allow.
 */
class TSimpleLineDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TSimpleLineDialog)

    // --- Virtual slots added by the line dialog, in slot order ---
    virtual void SetFreeToDelete(bool value) { m_freeToDelete = value; }
    virtual void SetFreeToChangeGeometry(bool value) { m_freeToChangeGeometry = value; }
    virtual void SetAllowSwapDirection(bool value) { m_allowSwapDirection = value; }

    TPointLineSnapTool* GetSnapTool() const { return m_snapTool.Get(); }
    void SetSnapTool(TPointLineSnapTool* tool) { m_snapTool = tool; }
    bool GetFreeToDelete() const { return m_freeToDelete; }
    bool GetFreeToChangeGeometry() const { return m_freeToChangeGeometry; }
    bool GetAllowSwapDirection() const { return m_allowSwapDirection; }

    /// The polyline of an input: the input itself, or the polyline geometry of a geometry element; else null.
    static TPolyLineElement* LineOf(TElement* input);

protected:
    bool m_freeToDelete = false;
    bool m_freeToChangeGeometry = false;
    bool m_allowSwapDirection = false;

private:
    kernel::Ref<TPointLineSnapTool> m_snapTool;
};

/**
 * The form of the line dialog: the length and vertex count, the snap panel (snapping on, to vertices, to segments,
 * distance) and one button per result code, b_OK "&Ukončit linii" (1) to b_Swap "O&točit" (9).
 */
class TLineDialog_Form : public TMevraDialog_Form
{
public:
    TLineDialog_Form();
    const char* FormClassName() const override { return "TLineDialog_Form"; }

    QLabel* Length() const { return m_length; }
    QLabel* Count() const { return m_count; }
    QCheckBox* SnapToLine() const { return m_snapToLine; }
    QCheckBox* SnapToLinePoint() const { return m_snapToLinePoint; }
    QCheckBox* SnapToLineBody() const { return m_snapToLineBody; }
    QLineEdit* SnapDistance() const { return m_snapDistance; }
    QWidget* SnapPanel() const { return m_snapPanel; }
    QPushButton* Button(const char* name) const;
    /// The snap vertex and segment boxes and the distance follow the snapping box.
    void ApplySnapEnabling();

protected:
    /// The column the derived forms put their panels into, above the snap panel.
    QWidget* TopPanel() const { return m_topPanel; }
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* AddResultButton(const char* name, const char* caption, int modalResult);

    QWidget* m_topPanel = nullptr;
    QLabel* m_length = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_snapPanel = nullptr;
    QCheckBox* m_snapToLine = nullptr;
    QCheckBox* m_snapToLinePoint = nullptr;
    QCheckBox* m_snapToLineBody = nullptr;
    QLineEdit* m_snapDistance = nullptr;
    QWidget* m_buttons = nullptr;
};

/** What a plug-in's line dialog receives and gives back, in the place of the form. */
struct LineDialogExchange
{
    std::int32_t count = 0;
    double length = 0;
    bool hasSnapTool = false;
    bool snapToLine = false;
    bool snapToLinePoint = false;
    bool snapToLineBody = false;
    double snapDistance = 0;
    /// The kinds offered, as DruhyList writes them (empty for a plain line dialog).
    std::string kinds;
    std::int32_t kind = 0;
    std::int32_t colour = 0;
    std::int32_t symbol = 0;
    std::int32_t accuracy = 0;
    std::int32_t result = 0;
};

/**
 * The line dialog with its buttons: DoIt shows the input line's length ("Neni co měřit" for none) and vertex
 * count and the snap tool's settings, runs the form, and writes the snap settings back whatever the result. An
 * input that is no polyline (nor an element with one) shows nothing and leaves Result as it was.
 *
 * The flag writers show the buttons they allow: "Zrušit linii" with FreeToDelete; "Zrušit bod", "Uzavřít",
 * "Pokračovat" and "Otočit" with FreeToChangeGeometry; "vytvořit kopii linie" when the line may be dropped but not
 * changed (decided when FreeToChangeGeometry is written).
 *
 * ExternalDialog, when a plug-in sets it, replaces the form; no script can set it.
 */
class TLineDialog : public TSimpleLineDialog
{
public:
    QUORDA_ELEMENT_CLASS(TLineDialog)

    void CreateForm() override;
    void DoIt() override;
    void SetFreeToDelete(bool value) override;
    void SetFreeToChangeGeometry(bool value) override;

    TLineDialog_Form* LineForm() const;

    std::function<void(LineDialogExchange&)> ExternalDialog;

protected:
    /// Length and count into the form's labels.
    void ShowMeasures(double length, std::int32_t count);
    /// The snap tool's settings into the form.
    void LoadSnapSettings();
    /// The form's snap settings back into the snap tool.
    void StoreSnapSettings();
    /// The exchange filled with the measures and the snap tool's settings.
    LineDialogExchange NewExchange(double length, std::int32_t count) const;
    /// The three snap flags a plug-in returned, into the snap tool.
    void StoreExchangedSnap(const LineDialogExchange& exchange);
    /// The form run as TMevraDialog runs it (Result its modal result).
    void RunForm() { TMevraDialog::DoIt(); }
};
