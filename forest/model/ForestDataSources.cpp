#include "forest/model/ForestDataSources.h"

#include "forest/codelists/ForestEnvironment.h"
#include "kernel/TElement.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "outside/zarvo/TCondCreator.h"

namespace forest {

namespace {

std::unique_ptr<SluzbyZdroju>& Installed()
{
    static std::unique_ptr<SluzbyZdroju> installed;
    return installed;
}

} // namespace

TCondition* SluzbyZdroju::VytvorPodminku(const std::string& text)
{
    kernel::ElementPtr<TCondCreator> creator(kernel::NewElement<TCondCreator>());
    creator->SetCondition(text);
    creator->DoIt();
    return creator->TakeCondition();
}

TElement* SluzbyZdroju::VytvorPohledNaPorost(TLHC&)
{
    return nullptr;
}

std::unique_ptr<ZdrojCelku> SluzbyZdroju::VytvorZdroj(TLesniCelek&, std::uint8_t)
{
    return nullptr;
}

std::vector<std::string> SluzbyZdroju::SloupceSouboruStandardu(const std::string&)
{
    return {};
}

std::unique_ptr<CtenarStandardu> SluzbyZdroju::OtevriCiselnikStandardu(const std::string&)
{
    return nullptr;
}

std::unique_ptr<CtenarDatStandardu> SluzbyZdroju::OtevriDataStandardu(const std::string&)
{
    return nullptr;
}

std::unique_ptr<ImportRadkuStandardu> SluzbyZdroju::VytvorImportStandardu(TLesniCelek&)
{
    return nullptr;
}

std::string SluzbyZdroju::VyberAdresarISHUL()
{
    return {};
}

std::unique_ptr<CtenarLHP160> SluzbyZdroju::VytvorCtenarLHP160()
{
    return nullptr;
}

int SluzbyZdroju::ProcentoTV(const std::string&, int, int, int, int, int, char, bool)
{
    return 99;
}

std::string SluzbyZdroju::AdresarCiselniku()
{
    return forest::AdresarCiselniku();
}

std::string SluzbyZdroju::AdresarProjektu()
{
    return {};
}

std::string SluzbyZdroju::VyberAdresar(bool, const std::string& start, const std::string& titulek, int, bool,
                                       const std::string&)
{
    return platform::Dialogs().PickFolder(titulek, start).value_or(kNicSeNevybralo);
}

std::string SluzbyZdroju::DruhMapyProjektu()
{
    return {};
}

SluzbyZdroju& Zdroje()
{
    static SluzbyZdroju own;
    SluzbyZdroju* installed = Installed().get();
    return installed ? *installed : own;
}

std::unique_ptr<SluzbyZdroju> InstallZdroje(std::unique_ptr<SluzbyZdroju> services)
{
    std::unique_ptr<SluzbyZdroju> previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}

TCondition* VytvorPodminku(const std::string& text)
{
    return Zdroje().VytvorPodminku(text);
}

} // namespace forest
