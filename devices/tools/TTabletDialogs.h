#pragma once

#include "shell/TMevraForm.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TIDBod;
class TTransformationTable;

/**
 * The tablet's settings with a test: the configuration file, the movement tolerance, the action of each of the
 * four buttons (its name beside it), the port's read delays, and while testing the last position and button with
 * the port's messages.
 */
class TTabletDialog_Form : public TMevraForm
{
public:
    TTabletDialog_Form();
    const char* FormClassName() const override { return "TTabletDialog_Form"; }

    // --- What the manager fills in and reads back ---
    std::string ConfigFile() const;
    void SetConfigFile(const std::string& file);
    std::int32_t MoveTolerance() const;
    void SetMoveTolerance(std::int32_t tolerance);
    std::int32_t ButtonAction(int button) const;
    void SetButtonAction(int button, std::int32_t action);
    std::string CharDelayText() const;
    std::string ExtraDelayText() const;
    void SetDelays(std::uint32_t charDelay, std::uint16_t extraDelay);

    /// The last tablet position and button, "-" when there is none.
    void ShowPosition(const std::string& x, const std::string& y, const std::string& button);
    void SetStatusText(const std::string& text);
    void AddPortMessage(const std::string& line);
    void ClearPortMessages();

    QLineEdit* ConfigFileEdit() const { return m_configFile; }
    QSpinBox* ToleranceEdit() const { return m_tolerance; }
    QSpinBox* ActionEdit(int button) const { return m_actions[static_cast<std::size_t>(button - 1)]; }
    QLabel* ActionLabel(int button) const { return m_actionNames[static_cast<std::size_t>(button - 1)]; }
    QLineEdit* CharDelayEdit() const { return m_charDelay; }
    QLineEdit* ExtraDelayEdit() const { return m_extraDelay; }
    QPushButton* TestButton() const { return m_test; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* StatusLabel() const { return m_status; }
    QLabel* XLabel() const { return m_x; }
    QLabel* YLabel() const { return m_y; }
    QLabel* ButtonLabel() const { return m_button; }
    QPlainTextEdit* Memo() const { return m_memo; }

private:
    void ChooseConfigFile();

    QLineEdit* m_configFile;
    QSpinBox* m_tolerance;
    std::array<QSpinBox*, 4> m_actions{};
    std::array<QLabel*, 4> m_actionNames{};
    QLineEdit* m_charDelay;
    QLineEdit* m_extraDelay;
    QPushButton* m_test;
    QLabel* m_status;
    QLabel* m_x;
    QLabel* m_y;
    QLabel* m_button;
    QPlainTextEdit* m_memo;
    QPushButton* m_ok;
    QPushButton* m_close;
};

/**
 * The identical points of the tablet's table, each with its residuals, checked while it takes part in the fit.
 * Checking or unchecking a point switches its part, refits and shows the new residuals. Its buttons end it with
 * their modal results: "&Nová" 1, "&Další body" 4 (retry), "&Použít" 6 (yes), "&Storno" 2.
 */
class TTransformationTableDialog_Form : public TMevraForm
{
public:
    static constexpr int kNew = 1;
    static constexpr int kCancel = 2;
    static constexpr int kMorePoints = 4;
    static constexpr int kUse = 6;

    /// Called after a point's part changed, to refit and evaluate the residuals.
    using Refit = std::function<void()>;

    TTransformationTableDialog_Form();
    const char* FormClassName() const override { return "TTransformationTableDialog_Form"; }

    /// Lists the table's points (it must outlive the dialog's modal run).
    void Show(TTransformationTable* table, Refit refit);
    /// A point's line: eight blanks, its number, ".  dx:", the X residual, "  dy:", the Y residual.
    static std::string PointLine(const TIDBod& point);

    QListWidget* List() const { return m_list; }
    QPushButton* Button(const char* name) const;

private:
    void Fill();
    void PointToggled(int row);

    QListWidget* m_list;
    TTransformationTable* m_table = nullptr;
    Refit m_refit;
    bool m_filling = false;
};

namespace devices::tools {
/// A residual as "+0.000" or "-0.000" (three decimals, the sign always shown, the program's decimal separator).
std::string SignedResidual(double value);
} // namespace devices::tools
