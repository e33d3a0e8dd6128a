/*
 * Keeps the state of the forest dialogs and passes each request to show something to the one
 * presenter that Dialogs() returns. A box hands itself to that presenter and derives its answer
 * fields from what comes back. OdpovedProVsechny sits in front of the question box and skips it
 * once an answer for all is kept. Its instances list themselves in a shared vector, so one call
 * can clear them together.
 */
#include "forest/codelists/ForestDialogs.h"

#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <vector>

namespace forest {

namespace {

std::unique_ptr<ForestDialogs>& InstalledDialogs()
{
    static std::unique_ptr<ForestDialogs> installed;
    return installed;
}

std::vector<OdpovedProVsechny*>& Holders()
{
    // Built inside the first holder's constructor, so static holders in other source files can
    // register in any order of initialisation, and the vector is destroyed after them.
    static std::vector<OdpovedProVsechny*> holders;
    return holders;
}

} // namespace

// --- Question box ---

TlacitkoDotazu TdotazF1::ShowModal()
{
    m_odpoved = false;
    m_proVsechny = false;
    TlacitkoDotazu button = Dialogs().UkazDotaz(*this);
    // A presenter cannot press a button that was not shown.
    if ((button == TlacitkoDotazu::AnoVsem && !butAnoVsemVisible) ||
        (button == TlacitkoDotazu::NeVsem && !butNeVsemVisible))
        button = button == TlacitkoDotazu::AnoVsem ? TlacitkoDotazu::Ano : TlacitkoDotazu::Ne;
    Stisknuto(button);
    return button;
}

void TdotazF1::Stisknuto(TlacitkoDotazu button)
{
    m_odpoved = button == TlacitkoDotazu::Ano || button == TlacitkoDotazu::AnoVsem;
    m_proVsechny = button == TlacitkoDotazu::AnoVsem || button == TlacitkoDotazu::NeVsem;
}

// --- Progress window ---

TF_gaugeForm::~TF_gaugeForm()
{
    if (IsShown())
        Close();
}

void TF_gaugeForm::Show()
{
    if (IsShown())
        return;
    // Clears the flag that an earlier Close left set. m_busy doubles as the shown state and is
    // filled before the presenter is called, so IsShown is already true inside UkazPrubeh.
    m_doCloseQuery = false;
    m_busy.emplace();
    Dialogs().UkazPrubeh(*this);
}

void TF_gaugeForm::Close()
{
    m_doCloseQuery = true;
    if (!IsShown())
        return;
    // The presenter is told while IsShown still answers true; the reset then frees the cursor and
    // ends the shown state.
    Dialogs().ZavriPrubeh(*this);
    m_busy.reset();
}

void TF_gaugeForm::SetMaxValue(int maximum)
{
    m_maxValue = maximum;
    // A position of 80 drops to 50 when the maximum becomes 50; a maximum of 0 or below leaves the
    // position alone.
    if (m_progress > maximum && maximum > 0)
        m_progress = maximum;
    if (IsShown())
        Dialogs().ZmenPrubeh(*this);
}

void TF_gaugeForm::SetProgress(int position)
{
    if (m_maxValue <= 0)
        return;
    // The check above also guarantees that clamp gets a lower bound not above the upper one.
    m_progress = std::clamp(position, 0, m_maxValue);
    if (IsShown())
        Dialogs().ZmenPrubeh(*this);
}

// --- Input box ---

bool TFdotazZad::ShowModal()
{
    m_odpoved = false;
    m_odpoved = Dialogs().UkazZadani(*this);
    return m_odpoved;
}

void TTabulkaForm::ShowModal()
{
    Dialogs().UkazTabulku(*this);
}

// --- Presenters ---

TlacitkoDotazu NotifierDialogs::UkazDotaz(const TdotazF1& box)
{
    // Empty labels leave no blank line: "A", "" and "C" become "A", a line break and "C".
    std::string text = box.label1;
    for (const std::string* line : {&box.label2, &box.label3})
        if (!line->empty())
            text += (text.empty() ? "" : "\n") + *line;
    const platform::Answer preset =
        box.activeControl == TlacitkoDotazu::Ano || box.activeControl == TlacitkoDotazu::AnoVsem ? platform::Answer::Yes
                                                                                                 : platform::Answer::No;
    return platform::Notify().AskYesNo(text, box.caption, preset) == platform::Answer::Yes ? TlacitkoDotazu::Ano
                                                                                           : TlacitkoDotazu::Ne;
}

bool NotifierDialogs::UkazZadani(TFdotazZad&)
{
    return false;
}

ForestDialogs& Dialogs()
{
    static NotifierDialogs fallback;
    ForestDialogs* installed = InstalledDialogs().get();
    return installed ? *installed : fallback;
}

std::unique_ptr<ForestDialogs> InstallDialogs(std::unique_ptr<ForestDialogs> dialogs)
{
    // Moved out first, so the assignment below does not destroy the old presenter; a reference
    // taken earlier from Dialogs() lives only as long as the caller keeps the returned pointer.
    std::unique_ptr<ForestDialogs> previous = std::move(InstalledDialogs());
    InstalledDialogs() = std::move(dialogs);
    return previous;
}

// --- Answers for all ---

OdpovedProVsechny::OdpovedProVsechny()
{
    Holders().push_back(this);
}

OdpovedProVsechny::~OdpovedProVsechny()
{
    std::vector<OdpovedProVsechny*>& holders = Holders();
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

bool OdpovedProVsechny::Zeptej(TdotazF1& box, bool nabidnoutNeVsem)
{
    // Returns without touching the box, whose answer fields then still hold their earlier values.
    if (m_odpoved)
        return *m_odpoved;
    box.butAnoVsemVisible = true;
    box.butNeVsemVisible = nabidnoutNeVsem;
    box.ShowModal();
    if (box.GetProVsechny())
        m_odpoved = box.GetOdpoved();
    return box.GetOdpoved();
}

void ZapomenOdpovediProVsechny()
{
    for (OdpovedProVsechny* holder : Holders())
        holder->Zapomen();
}

} // namespace forest
