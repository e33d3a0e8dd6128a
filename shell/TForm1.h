#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TForm1;

/**
 * The worker of the developer form's "Button4": it runs apart from the main thread and hands every piece of
 * window work back to it as posted functors (a second window "jsem to já" at (20, 20), the message "je videt",
 * then that window freed). It touches neither the windows nor the object model itself.
 */
class TThread1
{
public:
    explicit TThread1(TForm1& form);
    /// Waits for the worker; what it posted still runs on the main thread when that next handles its events.
    ~TThread1();
    TThread1(const TThread1&) = delete;
    TThread1& operator=(const TThread1&) = delete;

private:
    void Execute();

    TForm1& m_form;
    std::thread m_thread;
};

/**
 * The developer's test form "Form1": buttons that try single functions of the system by hand and append what
 * they answer to the memo. The main window's hidden item "tst" opens it modeless; closing it frees it, and its
 * destruction says "Destroj".
 */
class TForm1 : public QWidget
{
public:
    TForm1();
    ~TForm1() override;

    /// The spreadsheet "text XLS" writes, in the per-user data folder.
    static constexpr const char* kSheetFileName = "Form1.xls";

    // --- Buttons ---
    /// Counts to 100001 while the application handles its events, the main tool's status text showing every
    /// thousandth count; then "Hotovo".
    void TestCycleClick();
    void XmlToStringClick();
    void StringToXmlClick();
    /// Edit2 := its number rounded to the power of ten in SpinEdit1.
    void RoundClick();
    void RomanToIntegerClick();
    void IntegerToRomanClick();
    void ComputerNameClick();
    void HelpClick();
    void PaletteTestClick();
    void TextXlsClick();
    void Button4Click();

    /// The help context "?" opens: the page "htmlhelp/<Edit1>.html" of the application's help.
    std::string HelpContext() const;
    /// Waits for a running "Button4" worker to finish posting.
    void WaitForWorker() { m_worker.reset(); }
    /// The window the worker's functors show meanwhile; null before and after.
    QWidget* GetSecondForm() const { return m_secondForm.data(); }

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QSpinBox* SpinEdit1;
    QPlainTextEdit* Memo1;
    QComboBox* ComboBox1;
    QPushButton* b_Konec;

private:
    friend class TThread1;
    void Append(const std::string& line);
    QPushButton* AddButton(const char* caption, void (TForm1::*handler)());
    void ShowSecondForm();
    void FreeSecondForm();

    std::unique_ptr<TThread1> m_worker;
    QPointer<QWidget> m_secondForm;
};
