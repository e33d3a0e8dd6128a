// The stand group's sign by the national-park management directives and its place in the group's note.
#include "forest/codelists/ForestText.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

// The key includes the equals sign, and an entry in the note has the form key, sign, semicolon.
// Searching and writing share this constant, so changing it would orphan entries in existing
// notes.
constexpr const char* kKlic = "ZnakPSKDlePark=";

} // namespace

std::string TPorostniSkupina::ZnakPSKDleSmernice()
{
    TCiselMevra* sets = GetciselMevra();
    TParkRSHMN* directives = sets ? sets->GetParkRSH() : nullptr;
    // A missing number set or directive table ends the same way as a search without a match: the
    // user is told and the sign is "0".
    TParkRSH* radek =
        directives ? directives->NajdiSmernici(GetCIL_HS(), GetLT(), forest::TextNaCele(GetTypManag())) : nullptr;
    if (!radek)
    {
        platform::Notify().ShowInformation("nenasel Radek RSH");
        return "0";
    }
    return ZnakPSKDleRadkuSmernice(*radek);
}

// Sums the species' areas over all storeys by code and grades their shares against the directive
// row. "4" means a species of GEN_KLAS "D" was met, "1" to "3" run from the best match to the
// weakest.
std::string TPorostniSkupina::ZnakPSKDleRadkuSmernice(TParkRSH& radek)
{
    // Holds the elements created below; the plain pointers in collected are valid only while this
    // set lives.
    kernel::ElementPtr<TKodPlochaZASTMN> kody(kernel::NewElement<TKodPlochaZASTMN>());
    std::vector<TKodPlochaZAST*> collected;
    const auto najdi = [&](const std::string& kod) -> TKodPlochaZAST* {
        for (TKodPlochaZAST* element : collected)
            if (element->GetKod() == kod)
                return element;
        return nullptr;
    };
    TEtazMN* etaze = GetEtazMN();
    for (int e = 0; e < etaze->ElementsCount(); ++e)
    {
        auto* etaz = dynamic_cast<TEtaz*>(etaze->Get(e));
        if (!etaz)
            continue;
        TDrevinaMN* dreviny = etaz->GetDrevinaMN();
        for (int d = 0; d < dreviny->ElementsCount(); ++d)
        {
            auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(d));
            if (!drevina)
                continue;
            const std::string kod = drevina->GetDR_ZKR();
            TKodPlochaZAST* element = najdi(kod);
            if (!element)
            {
                element = kernel::NewElement<TKodPlochaZAST>();
                kody->AddElement(element);
                element->SetKod(kod);
                collected.push_back(element);
                // This leaves before the row is cleared, so radek still carries whatever an
                // earlier evaluation entered.
                if (drevina->GetGEN_KLAS() == "D")
                    return "4";
            }
            // ZAST is a percentage of the storey's area: 30 of 2 ha adds 0.6 ha, and 40 of 1 ha in
            // another storey brings the same code to 1 ha.
            element->SetPlocha(element->GetPlocha() + etaz->GetETAZ_PS() * drevina->GetZAST() / 100);
        }
    }
    // Shares are taken from this sum, not from the group's area, so they add up to 100 even when
    // storeys overlap.
    double sum = 0;
    for (TKodPlochaZAST* element : collected)
        sum += element->GetPlocha();
    // The row comes from the shared directives, so entries left by another group must go first.
    radek.VynulujZapocty();
    bool povolena = false;
    for (TKodPlochaZAST* element : collected)
    {
        // Without any area the shares are undefined: none is entered and the marks stay cleared.
        if (sum > 0)
        {
            element->SetZastPl(element->GetPlocha() / sum * 100);
            radek.ZapoctiZastoupeni(element->GetKod(), element->GetZastPl());
        }
        // One permitted species is enough.
        povolena = povolena || radek.JePovolenaDrevina(element->GetKod());
    }
    // The stricter test comes first; a group that passes it without a permitted species still goes
    // on to the 50 test.
    if (radek.SplnenoNad75() && povolena)
        return "1";
    return radek.SplnenoNad50() ? "2" : "3";
}

void TPorostniSkupina::ZapisZnakPSKDoPoznamky()
{
    const std::string znak = ZnakPSKDleSmernice();
    const std::string& note = GetTxtNepis();
    const std::size_t at = note.find(kKlic);
    if (at == std::string::npos)
    {
        // A first entry goes to the front, with the old note following its semicolon.
        SetTxtNepis(kKlic + znak + ";" + note);
        return;
    }
    const std::string before = note.substr(0, at);
    const std::string after = note.substr(at + std::char_traits<char>::length(kKlic));
    const std::size_t end = after.find(';');
    // The old value reaches to the next semicolon; without one, everything after the key is taken
    // as the value and replaced. With sign 1, "a;ZnakPSKDlePark=3;b" becomes
    // "a;ZnakPSKDlePark=1;b".
    const std::string rest = end == std::string::npos ? std::string() : after.substr(end + 1);
    SetTxtNepis(before + kKlic + znak + ";" + rest);
}
