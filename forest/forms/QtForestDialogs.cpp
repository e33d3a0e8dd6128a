#include "forest/forms/QtForestDialogs.h"

#include "forest/forms/TF_gaugeFormWindow.h"
#include "forest/forms/TFdotazZadForm.h"
#include "forest/forms/TTabulkaFormWindow.h"
#include "forest/forms/TdotazF1Form.h"

#include <QApplication>

namespace forest_forms {

namespace {

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QtForestDialogs::QtForestDialogs() = default;

QtForestDialogs::~QtForestDialogs() = default;

forest::TlacitkoDotazu QtForestDialogs::UkazDotaz(const forest::TdotazF1& box)
{
    if (!HasWidgets())
        return m_fallback.UkazDotaz(box);
    TdotazF1Form form(box, QApplication::activeWindow());
    form.exec();
    QCoreApplication::processEvents();
    return form.Stisknuto();
}

bool QtForestDialogs::UkazZadani(forest::TFdotazZad& box)
{
    if (!HasWidgets())
        return m_fallback.UkazZadani(box);
    TFdotazZadForm form(box, QApplication::activeWindow());
    const bool applied = form.exec() == QDialog::Accepted;
    form.TakeInto(box);
    QCoreApplication::processEvents();
    return applied;
}

void QtForestDialogs::UkazPrubeh(forest::TF_gaugeForm& window)
{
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

TF_gaugeFormWindow* QtForestDialogs::ProgressWindow(const forest::TF_gaugeForm& window) const
{
    auto found = m_progressWindows.find(&window);
    return found == m_progressWindows.end() ? nullptr : found->second.get();
}

} // namespace forest_forms
