/*
 * Drives one parcel-model builder over one input, written to a scratch file with the given
 * extension. The function owns the model, three layers, owners and people and lends them to the
 * tool as raw pointers. They are declared before the tool and so outlive it.
 */
#pragma once

#include "exchange/cadastral/CadastralPackage.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Person.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

/// Runs a parcel-model builder over the input as its file, with a model, its layers, owners and people (`configure`
/// sets the rest), and frees everything it made.
template <class Tool, class Configure>
void RunCadastralImport(const std::uint8_t* data, std::size_t size, std::string_view extension, Configure configure)
{
    PrepareOnce();
    Cadastral_Initialize();
    const std::string path = WriteScratch(data, size, extension);
    auto model = kernel::MakeElement<Tgis_ParcelModel>();
    auto arePar = kernel::MakeElement<TRectEntity>();
    auto linPar = kernel::MakeElement<TRectEntity>();
    auto linParSlu = kernel::MakeElement<TRectEntity>();
    auto owners = kernel::MakeElement<Tgis_Majitele>();
    auto people = kernel::MakeElement<Tgis_People>();
    {
        auto tool = kernel::MakeElement<Tool>();
        tool->SetNoProgress(true);
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetLIN_PARSLU(linParSlu.get());
        // Builders without SetMajitele compile too; one that has it must also have SetLide.
        if constexpr (requires { tool->SetMajitele(owners.get()); })
        {
            tool->SetMajitele(owners.get());
            tool->SetLide(people.get());
        }
        tool->SetFileName(path);
        // Runs after the common setters, so it can override them, and before DoIt.
        configure(*tool);
        tool->DoIt();
    }
    // Comes after the tool is destroyed but while the model and layers still exist.
    Settle();
}

template <class Tool> void RunCadastralImport(const std::uint8_t* data, std::size_t size, std::string_view extension)
{
    RunCadastralImport<Tool>(data, size, extension, [](Tool&) {});
}

} // namespace fuzz
