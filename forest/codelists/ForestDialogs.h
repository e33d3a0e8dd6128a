#pragma once

#include "platform/BusyCursor.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::db {
class Table;
}

/**
 * The small dialogs the forest code asks through: the question box with "Ano", "Ne" and the optional "Ano všem"
 * and "Ne všem", the one-bar progress window and the input box with two captioned edit lines. Here is their state
 * and behaviour; what shows them is a presenter (ForestDialogs) that the program's window layer installs at start.
 * Until one is installed the platform notifier answers the questions (the "all" buttons cannot be offered there)
 * and the input box answers "Storno", so the forest code runs headless.
 */
namespace forest {

enum class TlacitkoDotazu
{
    Ano,
    Ne,
    AnoVsem,
    NeVsem
};

/** The question box (form "dotazF1"). Callers fill it, ShowModal, then read the answer and the for-all flag. */
class TdotazF1
{
public:
    std::string caption;
    std::string label1;
    std::string label2;
    std::string label3;
    bool butAnoVsemVisible = false;
    bool butNeVsemVisible = false;
    /// Another caption for the "Ano všem" button (empty: its own); its answer stays that of "Ano všem".
    std::string butAnoVsemCaption;
    /// The button that Enter presses.
    TlacitkoDotazu activeControl = TlacitkoDotazu::Ne;
    /// Pixels; unset centres the box on the screen.
    std::optional<int> left;
    std::optional<int> width;

    /// Shows the box modally; both answer fields are false while it shows, then set from the button pressed.
    TlacitkoDotazu ShowModal();
    /// Sets the answer fields as the button does: "Ano" answer, "Ano všem" answer and for-all, "Ne všem" for-all.
    void Stisknuto(TlacitkoDotazu button);

    /// True after "Ano" and "Ano všem".
    bool GetOdpoved() const { return m_odpoved; }
    /// True after "Ano všem" and "Ne všem".
    bool GetProVsechny() const { return m_proVsechny; }

private:
    bool m_odpoved = false;
    bool m_proVsechny = false;
};

/**
 * The progress window (form "F_gaugeForm", one bar of 0 to 100 as designed). While it shows the cursor is busy;
 * closing it restores the cursor and sets DoCloseQuery; destroying it closes it first.
 */
class TF_gaugeForm
{
public:
    TF_gaugeForm() = default;
    ~TF_gaugeForm();
    TF_gaugeForm(const TF_gaugeForm&) = delete;
    TF_gaugeForm& operator=(const TF_gaugeForm&) = delete;

    std::string caption;

    /// Shows the window (not modal).
    void Show();
    void Close();
    bool IsShown() const { return m_busy.has_value(); }

    int GetMaxValue() const { return m_maxValue; }
    void SetMaxValue(int maximum);
    int GetProgress() const { return m_progress; }
    /// Ignored while the maximum is 0 or below.
    void SetProgress(int position);
    bool GetDoCloseQuery() const { return m_doCloseQuery; }

private:
    int m_maxValue = 100;
    int m_progress = 0;
    bool m_doCloseQuery = false;
    std::optional<platform::BusyCursor> m_busy;
};

/**
 * The input box (form "FdotazZad"): two captioned edit lines, a check box hidden as designed. Callers hide what
 * they do not need: an edit line by its flag, a label by leaving it empty.
 */
class TFdotazZad
{
public:
    std::string caption;
    std::string label1;
    std::string label2;
    std::string edit1;
    bool edit1Visible = true;
    std::string label3;
    std::string label4;
    std::string edit2;
    bool edit2Visible = true;
    bool checkBox1Visible = false;
    bool checkBox1Checked = false;

    /// Shows the box modally; the edit texts are what the user left in them. True after "Aplikuj".
    bool ShowModal();
    bool GetOdpoved() const { return m_odpoved; }

private:
    bool m_odpoved = false;
};

/**
 * The table window (form "TabulkaForm", caption "Tabulka"): the label `label1` over an editable grid of one table,
 * in which the user enters rows, for example of a code-list table that had to be made empty. The caller keeps the
 * table open while the window shows.
 */
class TTabulkaForm
{
public:
    std::string label1;
    platform::db::Table* table = nullptr;

    /// Shows the window modally; it returns when the user closes it.
    void ShowModal();
};

/** What shows the dialogs: the program's window layer, a test double, or the notifier fallback. */
class ForestDialogs
{
public:
    virtual ~ForestDialogs() = default;
    /// Shows the question modally and answers the button pressed.
    virtual TlacitkoDotazu UkazDotaz(const TdotazF1& box) = 0;
    /// Shows the input box modally (the presenter writes back the edit texts); true for "Aplikuj".
    virtual bool UkazZadani(TFdotazZad& box) = 0;
    /// The progress window appeared, moved or went. A presenter whose window the user closes calls the
    /// window's Close, so it may keep the window it was shown until ZavriPrubeh.
    virtual void UkazPrubeh(TF_gaugeForm& window) = 0;
    virtual void ZmenPrubeh(const TF_gaugeForm& window) = 0;
    virtual void ZavriPrubeh(const TF_gaugeForm& window) = 0;
    /// Shows the table window modally; without windows there is nothing to enter, and it returns at once.
    virtual void UkazTabulku(TTabulkaForm& form) {}
};

/** The fallback: questions through the platform notifier ("Ano" or "Ne"); the input box answers "Storno". */
class NotifierDialogs : public ForestDialogs
{
public:
    TlacitkoDotazu UkazDotaz(const TdotazF1& box) override;
    bool UkazZadani(TFdotazZad& box) override;
    void UkazPrubeh(TF_gaugeForm&) override {}
    void ZmenPrubeh(const TF_gaugeForm&) override {}
    void ZavriPrubeh(const TF_gaugeForm&) override {}
};

/// The installed presenter (the fallback until one is installed).
ForestDialogs& Dialogs();
/// Installs a presenter and returns the previous one (null when it was the fallback); null restores the fallback.
std::unique_ptr<ForestDialogs> InstallDialogs(std::unique_ptr<ForestDialogs> dialogs);

/**
 * An answer given for all elements to one question of the model ("Ano všem", "Ne všem"): it holds for the
 * program's run. Every holder registers with the question service, so ZapomenOdpovediProVsechny puts them all back
 * at once (tests call it between cases). Holders live as long as the program (static objects of the code that
 * ask), or at least as long as they may be asked.
 */
class OdpovedProVsechny
{
public:
    OdpovedProVsechny();
    ~OdpovedProVsechny();
    OdpovedProVsechny(const OdpovedProVsechny&) = delete;
    OdpovedProVsechny& operator=(const OdpovedProVsechny&) = delete;

    /// The answer given for all, if one was.
    std::optional<bool> Odpoved() const { return m_odpoved; }
    /// The answer given for all when there is one; else shows the box (with the "all" buttons, "Ne všem" only when
    /// offered) and remembers an answer that was given for all.
    bool Zeptej(TdotazF1& box, bool nabidnoutNeVsem = true);
    void Zapomen() { m_odpoved.reset(); }
    /// Remembers an answer for all that the caller took from a box of its own.
    void Pamatuj(bool odpoved) { m_odpoved = odpoved; }

private:
    std::optional<bool> m_odpoved;
};

/// Forgets every answer given for all.
void ZapomenOdpovediProVsechny();

/// The key codes the edit controls hand on: Enter (13) becomes Tab (9), which moves to the next control.
inline constexpr int kKlavesaEnter = 13;
inline constexpr int kKlavesaTab = 9;
/// The key an edit control passes on for a key pressed in it.
inline int KlavesaEditu(int key)
{
    return key == kKlavesaEnter ? kKlavesaTab : key;
}

} // namespace forest
