// The sharing lock of a set file: an ini file beside it names the computer that writes the set.
#include "forest/model/TLesniMnozina.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/SetFiles.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

namespace {

// Decides whether the set may be written, by means of an ini entry that holds either a computer
// name or "nikdo". Asking for write access reads the entry, takes it when it is free or already
// this computer's, and otherwise asks the user in a dialog. Going read-only gives the entry back
// through UvolniZamek. Both directions end in m_pouzeCteni, and sets with m_kontrolovatSdileni off
// never touch the ini file.
constexpr const char* kSekce = "Sdileni";
constexpr const char* kKlic = "Prave_uziva";
constexpr const char* kNikdo = "nikdo";

} // namespace

void TLesniMnozina::UvolniZamek()
{
    if (m_pouzeCteni || !m_kontrolovatSdileni)
        return;
    const std::string lockFile = forest::CestaNaDisku(forest::ZamykaciSoubor(m_adresaMevu));
    const std::string holder = forest::CtiZIni(lockFile, kSekce, kKlic, kNikdo);
    // Only an entry naming this computer is cleared; another computer's hold stays in place.
    if (kernel::SameText(holder, forest::JmenoPocitace()))
        forest::ZapisDoIni(lockFile, kSekce, kKlic, kNikdo);
}

void TLesniMnozina::SetPouzeCteni(bool readOnly)
{
    const char* stage = "0"; // a literal: the failure message names the last stage reached
    // Pumping messages and showing the dialog run other code, which may destroy this set. After
    // each of them `alive` is tested before a member is used.
    kernel::Alive alive(this);
    try
    {
        kernel::PumpMessages();
        if (!alive)
            return;
        if (readOnly)
        {
            stage = "1";
            // Must come before the flag is set: UvolniZamek returns at once when m_pouzeCteni is
            // true, and the entry would stay held.
            UvolniZamek();
            stage = "2";
            m_pouzeCteni = true;
            stage = "3";
            return;
        }
        if (!m_kontrolovatSdileni)
        {
            stage = "27";
            m_pouzeCteni = false;
            stage = "28";
            return;
        }
        stage = "5a";
        const std::string lockFile = forest::CestaNaDisku(forest::ZamykaciSoubor(m_adresaMevu));
        const std::string holder = forest::CtiZIni(lockFile, kSekce, kKlic, kNikdo);
        stage = "6";
        kernel::PumpMessages();
        if (!alive)
            return;
        stage = "7";
        const std::string me = forest::JmenoPocitace();
        if (holder == kNikdo || kernel::SameText(holder, me))
        {
            stage = "8";
            forest::ZapisDoIni(lockFile, kSekce, kKlic, me);
            stage = "10";
            m_pouzeCteni = false;
            stage = "11";
            return;
        }
        stage = "12";
        forest::TdotazF1 box;
        box.left = 10;
        box.width = 620;
        box.label1 = "Soubor \"" + m_adresaMevu + "\"";
        box.label2 = "je uživatelem \"" + holder + "\" již otevřen pro zápis.";
        box.label3 = "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?";
        stage = "21";
        box.ShowModal();
        if (!alive)
            return;
        // Consent overwrites the other computer's name in the entry; refusal leaves the entry
        // alone and makes the set read-only.
        if (box.GetOdpoved())
        {
            stage = "22";
            forest::ZapisDoIni(lockFile, kSekce, kKlic, me);
            stage = "23";
            m_pouzeCteni = false;
            stage = "24";
        }
        else
        {
            stage = "25";
            m_pouzeCteni = true;
            stage = "26";
        }
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowInformation(std::string(" chyba v TLesniMnozina.SetPouzeCteni chy=") + stage);
        if (!alive)
            return;
        platform::Notify().ShowInformation("AO=" + m_adresaMevu);
        platform::Notify().ShowInformation("historie=" + GetHistorie());
    }
}
