/*
 * Shows the forest code's questions, input boxes, tables and progress windows. Without a
 * QApplication the first three go to the fallback and progress is not shown. With one, questions
 * and input boxes are first offered to the notifier if it is a QtNotifier, and a modal form opens
 * only when that gives no answer. Progress windows are modeless: they stay in a map keyed by the
 * model's address from UkazPrubeh to ZavriPrubeh, and ZmenPrubeh refreshes them in between.
 */
#include "forest/forms/QtForestDialogs.h"

#include "forest/forms/TF_gaugeFormWindow.h"
#include "forest/forms/TFdotazZadForm.h"
#include "forest/forms/TTabulkaFormWindow.h"
#include "forest/forms/TdotazF1Form.h"
#include "platform/Services.h"
#include "platform/qt/QtNotifier.h"

#include <QApplication>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace forest_forms {

namespace {

// Asked anew at the time of a call, as the application object may be created after the dialogs are
// installed; a plain QCoreApplication counts as no widgets.
bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QtForestDialogs::QtForestDialogs() = default;

// Defined here, where TF_gaugeFormWindow is complete: the header only declares it, and destroying
// the map's unique_ptrs needs the full type.
QtForestDialogs::~QtForestDialogs() = default;

forest::TlacitkoDotazu QtForestDialogs::UkazDotaz(const forest::TdotazF1& box)
{
    if (!HasWidgets())
        return m_fallback.UkazDotaz(box);
    // Without a window system the question goes to standard error like every box, and a line on standard input
    // answers it by a button's caption: an unattended run says where it waits and can be driven.
    if (auto* notifier = dynamic_cast<platform_qt::QtNotifier*>(&platform::Notify()))
    {
        std::string text = box.caption;
        // Empty parts are skipped: caption "A" with labels "B", "" and "C" gives "A: B: C".
        for (const std::string* line : {&box.label1, &box.label2, &box.label3})
            if (!line->empty())
                text += (text.empty() ? "" : ": ") + *line;
        std::vector<std::pair<std::string, forest::TlacitkoDotazu>> buttons{{"Ano", forest::TlacitkoDotazu::Ano},
                                                                            {"Ne", forest::TlacitkoDotazu::Ne}};
        if (box.butAnoVsemVisible)
            buttons.emplace_back(box.butAnoVsemCaption.empty() ? std::string("Ano všem") : box.butAnoVsemCaption,
                                 forest::TlacitkoDotazu::AnoVsem);
        if (box.butNeVsemVisible)
            buttons.emplace_back("Ne všem", forest::TlacitkoDotazu::NeVsem);
        std::vector<std::string> captions;
        // Index 1 is "Ne", the preset when activeControl matches no listed button. Positions shift
        // with visibility: with "Ano všem" hidden, "Ne všem" is at 2 instead of 3, so the answer
        // is read from the chosen pair.
        std::size_t preset = 1;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            captions.push_back(buttons[i].first);
            if (buttons[i].second == box.activeControl)
                preset = i;
        }
        if (const std::optional<std::size_t> chosen = notifier->ChooseUnattended(text, captions, preset))
            return buttons[*chosen].second;
    }
    TdotazF1Form form(box, QApplication::activeWindow());
    form.exec();
    QCoreApplication::processEvents();
    return form.Stisknuto();
}

bool QtForestDialogs::UkazZadani(forest::TFdotazZad& box)
{
    if (!HasWidgets())
        return m_fallback.UkazZadani(box);
    // Without a window system the input box is written to standard error like every box, and the lines waiting on
    // standard input fill its visible edit lines in order (or "Storno" cancels it).
    if (auto* notifier = dynamic_cast<platform_qt::QtNotifier*>(&platform::Notify()))
    {
        std::string text = box.caption;
        std::vector<std::string*> edits;
        const auto add = [&text](const std::string& part, const char* separator) {
            if (!part.empty())
                text += (text.empty() ? "" : separator) + part;
        };
        // Caption "C", label1 "Od" with edit1 "5" and label3 "Do" with edit2 "9" give C: Od = "5";
        // Do = "9".
        add(box.label1, ": ");
        add(box.label2, " ");
        if (box.edit1Visible)
        {
            text += " = \"" + box.edit1 + "\"";
            edits.push_back(&box.edit1);
        }
        add(box.label3, "; ");
        add(box.label4, " ");
        if (box.edit2Visible)
        {
            text += " = \"" + box.edit2 + "\"";
            edits.push_back(&box.edit2);
        }
        std::vector<std::string> offered;
        for (const std::string* edit : edits)
            offered.push_back(*edit);
        if (const std::optional<platform_qt::QtNotifier::Entry> entry = notifier->EnterUnattended(text, offered))
        {
            // The pointers lead into the box, so this changes the caller's strings. Fewer texts
            // than fields leave the rest as they were, and a cancelled entry changes nothing.
            if (entry->applied)
                for (std::size_t i = 0; i < edits.size() && i < entry->texts.size(); ++i)
                    *edits[i] = entry->texts[i];
            return entry->applied;
        }
    }
    TFdotazZadForm form(box, QApplication::activeWindow());
    const bool applied = form.exec() == QDialog::Accepted;
    form.TakeInto(box);
    QCoreApplication::processEvents();
    return applied;
}

void QtForestDialogs::UkazPrubeh(forest::TF_gaugeForm& window)
{
    // The address is the key, so a model must go through ZavriPrubeh before it is destroyed: a new
    // one at the same address would be taken for already shown.
    if (!HasWidgets() || m_progressWindows.count(&window))
        return;
    auto shown = std::make_unique<TF_gaugeFormWindow>(window);
    shown->show();
    m_progressWindows.emplace(&window, std::move(shown));
}

void QtForestDialogs::ZmenPrubeh(const forest::TF_gaugeForm& window)
{
    if (TF_gaugeFormWindow* shown = ProgressWindow(window))
        shown->Update();
}

void QtForestDialogs::ZavriPrubeh(const forest::TF_gaugeForm& window)
{
    auto found = m_progressWindows.find(&window);
    if (found == m_progressWindows.end())
        return;
    // Taken out of the map before closing, so a call for the same model made while the window
    // closes finds no entry and cannot close it twice.
    std::unique_ptr<TF_gaugeFormWindow> shown = std::move(found->second);
    m_progressWindows.erase(found);
    shown->CloseFromModel();
    // A window the user is closing is still inside its close handler: it goes once the handler has returned.
    if (shown->ClosingByUser())
        shown.release()->deleteLater();
}

void QtForestDialogs::UkazTabulku(forest::TTabulkaForm& form)
{
    if (!HasWidgets())
        return m_fallback.UkazTabulku(form);
    TTabulkaFormWindow window(form, QApplication::activeWindow());
    window.exec();
    QCoreApplication::processEvents();
}

// The map keeps ownership; the pointer must not be held past ZavriPrubeh.
TF_gaugeFormWindow* QtForestDialogs::ProgressWindow(const forest::TF_gaugeForm& window) const
{
    auto found = m_progressWindows.find(&window);
    return found == m_progressWindows.end() ? nullptr : found->second.get();
}

} // namespace forest_forms
