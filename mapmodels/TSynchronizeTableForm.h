#pragma once

#include "kernel/Ref.h"
#include "mapmodels/TableSync.h"
#include "shell/TMevraForm.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

/**
 * What the three synchronisation dialogs share: "Tabulka:" with its "..." button and the indicator "°" (red until
 * the named table is open, then lime), the column choosers filled with the table's field names, "Protokol",
 * "Hobluj!" (validate, then run), "Zavřít", the error label and the gauge.
 */
class TSynchronize_Table_Form : public TMevraForm
{
public:
    TSynchronize_Table_Form();
    const char* FormClassName() const override { return "TSynchronize_Table_Form"; }

    QLineEdit* TableEdit() const { return m_table; }
    QLabel* Indicator() const { return m_indicator; }
    QCheckBox* ProtocolBox() const { return m_protocolBox; }
    QPushButton* RunButton() const { return m_run; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* ErrorLabel() const { return m_error; }
    QComboBox* Chooser(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QLineEdit* Edit(const char* name) const;
    QLabel* CaptionOf(const char* chooser) const;

    bool GetProtocol() const { return m_protocol; }
    void SetProtocol(bool protocol);
    mapmodels::sync::TableRows& Rows() { return m_rows; }

    /// Validates and, when that passes, runs: what "Hobluj!" does.
    void RunClicked();

protected:
    /// Where the derived dialogs put their own controls (between the table row and the buttons).
    QVBoxLayout* Content() const { return m_content; }
    /// A chooser with its caption in the grid at `row`; required ones are captioned in red.
    QComboBox* AddChooser(QGridLayout* grid, int row, const char* name, const char* caption, bool required,
                          int column = 0);
    /// A chooser made by the derived dialog that is filled with the table's field names too.
    void TrackChooser(QComboBox* chooser) { m_choosers.push_back(chooser); }
    QCheckBox* AddCheck(QWidget* parent, const char* name, const char* caption);
    void SetRequired(const char* chooser, bool required);
    /// The chosen column; empty for a chooser that is not used.
    std::string Column(const char* chooser) const;
    /// Shows the message, focuses the control and answers false: the validation's refusal.
    bool Refuse(const std::string& message, const std::string& control);
    /// Shows the message of a run that could not start.
    void ShowProblem(const std::string& message);

    virtual bool Validate() = 0;
    virtual void Synchronize() = 0;

    /// Protocol lines (code 8) with the tool as sender, the error label, the gauge and the queue.
    class ToolSink : public mapmodels::sync::Sink
    {
    public:
        explicit ToolSink(TSynchronize_Table_Form& form) : m_form(form) {}
        void Line(const std::string& line) override;
        void Status(const std::string& text) override;
        void Progress(int position, int maximum) override;
        void Pump() override;

    private:
        TSynchronize_Table_Form& m_form;
    };

private:
    void TableNameChanged();
    void Browse();

    QLineEdit* m_table;
    QLabel* m_indicator;
    QCheckBox* m_protocolBox;
    QPushButton* m_run;
    QPushButton* m_close;
    QLabel* m_error;
    QProgressBar* m_gauge;
    QVBoxLayout* m_content;
    std::vector<QComboBox*> m_choosers;
    mapmodels::sync::TableRows m_rows;
    bool m_protocol = false;
};
