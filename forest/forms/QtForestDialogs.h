#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <map>
#include <memory>

namespace forest_forms {

class TF_gaugeFormWindow;

/**
 * The forest code's dialogs on Qt: the question box as TdotazF1Form, the input box as TFdotazZadForm (both modal;
 * closing one lets the pending window messages through before the answer returns) and each progress window as
 * a TF_gaugeFormWindow while it shows. Without a QApplication (the program started without windows) it answers
 * as the notifier fallback does. Main thread only.
 */
class QtForestDialogs : public forest::ForestDialogs
{
public:
    QtForestDialogs();
    ~QtForestDialogs() override;

    forest::TlacitkoDotazu UkazDotaz(const forest::TdotazF1& box) override;
    bool UkazZadani(forest::TFdotazZad& box) override;
    void UkazPrubeh(forest::TF_gaugeForm& window) override;
    void ZmenPrubeh(const forest::TF_gaugeForm& window) override;
    void ZavriPrubeh(const forest::TF_gaugeForm& window) override;
    void UkazTabulku(forest::TTabulkaForm& form) override;

    /// The Qt window of a progress window while it shows; null otherwise.
    TF_gaugeFormWindow* ProgressWindow(const forest::TF_gaugeForm& window) const;

private:
    forest::NotifierDialogs m_fallback;
    std::map<const forest::TF_gaugeForm*, std::unique_ptr<TF_gaugeFormWindow>> m_progressWindows;
};

} // namespace forest_forms
