/*
 * Holds the one installed set of services and the answers given when none is installed. Callers go
 * through Zdroje, which picks the installed object or a built-in default, and virtual dispatch
 * then selects the override or the default here. Most defaults return null or an empty value, so
 * callers have to check for those.
 */
#include "forest/model/ForestDataSources.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "kernel/TElement.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Services.h"
#include "outside/zarvo/TCondCreator.h"

namespace forest {

namespace {

// Returns the owning pointer itself by reference, so that InstallZdroje can replace it. As a local
// static it is constructed on first use, whatever the start order of other units.
std::unique_ptr<DataSourceServices>& Installed()
{
    static std::unique_ptr<DataSourceServices> installed;
    return installed;
}

} // namespace

TCondition* DataSourceServices::VytvorPodminku(const std::string& text)
{
    kernel::ElementPtr<TCondCreator> creator(kernel::NewElement<TCondCreator>());
    // The text has to be set before DoIt, and the condition is taken out before the creator's
    // holder goes out of scope.
    creator->SetCondition(text);
    creator->DoIt();
    return creator->TakeCondition();
}

TElement* DataSourceServices::VytvorPohledNaPorost(TLHC&)
{
    return nullptr;
}

std::unique_ptr<UnitSource> DataSourceServices::VytvorZdroj(TLesniCelek&, std::uint8_t)
{
    return nullptr;
}

std::vector<std::string> DataSourceServices::SloupceSouboruStandardu(const std::string&)
{
    return {};
}

std::unique_ptr<StandardFileReader> DataSourceServices::OtevriCiselnikStandardu(const std::string&)
{
    return nullptr;
}

std::unique_ptr<StandardDataReader> DataSourceServices::OtevriDataStandardu(const std::string&)
{
    return nullptr;
}

std::unique_ptr<StandardRowImport> DataSourceServices::VytvorImportStandardu(TLesniCelek&)
{
    return nullptr;
}

std::string DataSourceServices::VyberAdresarISHUL()
{
    return {};
}

std::int32_t Lhp160Reader::Oddeleni() const
{
    const std::string text = D7();
    std::int32_t value = 0;
    // A rejected text raises an exception quoting the raw column instead of passing for
    // compartment 0.
    if (!CeleZTextu(text, value))
        throw platform::Exception("Oddělení \"" + text + "\" souboru LHP160 není číslo.");
    return value;
}

std::unique_ptr<Lhp160Reader> DataSourceServices::VytvorCtenarLHP160()
{
    return nullptr;
}

int DataSourceServices::ProcentoTV(const std::string&, int, int, int, int, int, char, bool)
{
    return 99;
}

std::string DataSourceServices::AdresarCiselniku()
{
    // The namespace is required: the bare name would find this method and recurse without end.
    return forest::AdresarCiselniku();
}

std::string DataSourceServices::AdresarProjektu()
{
    return {};
}

std::string DataSourceServices::VyberAdresar(bool, const std::string& start, const std::string& titulek, int, bool,
                                       const std::string&)
{
    // A cancelled dialog yields the marker text, not an empty string, so callers compare with
    // kNicSeNevybralo.
    return platform::Dialogs().PickFolder(titulek, start).value_or(kNicSeNevybralo);
}

std::string DataSourceServices::DruhMapyProjektu()
{
    return {};
}

DataSourceServices& Zdroje()
{
    static DataSourceServices own;
    // The default object is never stored in Installed, which is why InstallZdroje returns null
    // when it was in use.
    DataSourceServices* installed = Installed().get();
    return installed ? *installed : own;
}

std::unique_ptr<DataSourceServices> InstallZdroje(std::unique_ptr<DataSourceServices> services)
{
    // The caller owns the previous services and must keep them to reinstall them later. Dropping
    // the result destroys them, and references obtained earlier from Zdroje then dangle.
    std::unique_ptr<DataSourceServices> previous = std::move(Installed());
    Installed() = std::move(services);
    return previous;
}

TCondition* VytvorPodminku(const std::string& text)
{
    return Zdroje().VytvorPodminku(text);
}

} // namespace forest
