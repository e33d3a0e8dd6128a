/*
 * Answers question boxes and input boxes from two separate first-in, first-out queues, so a test
 * scripts each kind in the order the code will ask. A box is recorded before its answer is picked,
 * which keeps unscripted ones in the lists too. The scoped class swaps the presenter in and out.
 */
#include "testsupport/forest/RecordingForestDialogs.h"

namespace testsupport {

forest::TlacitkoDotazu RecordingForestDialogs::UkazDotaz(const forest::TdotazF1& box)
{
    m_questions.push_back(box);
    if (m_buttons.empty())
    {
        ++m_unscripted;
        return forest::TlacitkoDotazu::Ne;
    }
    const forest::TlacitkoDotazu button = m_buttons.front();
    m_buttons.pop_front();
    return button;
}

bool RecordingForestDialogs::UkazZadani(forest::TFdotazZad& box)
{
    m_inputCaptions.push_back(box.caption);
    if (m_inputs.empty())
    {
        ++m_unscripted;
        return false;
    }
    const Input input = m_inputs.front();
    m_inputs.pop_front();
    // A text left unset keeps what the box already held; a set one is written even when the answer
    // is to cancel.
    if (input.edit1)
        box.edit1 = *input.edit1;
    if (input.edit2)
        box.edit2 = *input.edit2;
    return input.apply;
}

void RecordingForestDialogs::UkazPrubeh(forest::TF_gaugeForm& window)
{
    progress.push_back("show");
}

void RecordingForestDialogs::ZmenPrubeh(const forest::TF_gaugeForm& window)
{
    progress.push_back("max=" + std::to_string(window.GetMaxValue()) +
                       " progress=" + std::to_string(window.GetProgress()));
}

void RecordingForestDialogs::ZavriPrubeh(const forest::TF_gaugeForm& window)
{
    progress.push_back("close");
}

ScopedForestDialogs::ScopedForestDialogs()
{
    auto dialogs = std::make_unique<RecordingForestDialogs>();
    // Taken before the move, because ownership then passes to the installed presenter.
    m_dialogs = dialogs.get();
    m_previous = forest::InstallDialogs(std::move(dialogs));
    forest::ZapomenOdpovediProVsechny();
}

ScopedForestDialogs::~ScopedForestDialogs()
{
    forest::InstallDialogs(std::move(m_previous));
    forest::ZapomenOdpovediProVsechny();
}

} // namespace testsupport
