#pragma once

#include "exchange/cadastral/CadastralPackage.h"
#include "graphics/TRectEntity.h"
#include "kernel/TElement.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Person.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cadastraltest {

/// A parcel model with its layers, owners and people, a temporary folder for the files a test writes, and the
/// recording main tool and notifier.
class CadastralFixture : public ::testing::Test
{
protected:
    CadastralFixture()
    {
        Cadastral_Initialize();
        model = kernel::MakeElement<Tgis_ParcelModel>();
        arePar = kernel::MakeElement<TRectEntity>();
        linPar = kernel::MakeElement<TRectEntity>();
        linParSlu = kernel::MakeElement<TRectEntity>();
        owners = kernel::MakeElement<Tgis_Majitele>();
        people = kernel::MakeElement<Tgis_People>();
    }

    /// Writes the bytes into a file of the temporary folder; answers its path.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder / name;
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    /// What the model holds, every element below it as "class name", to compare the model before and after a run.
    std::multiset<std::string> ModelContents() const
    {
        std::multiset<std::string> contents;
        AddContents(*model, contents);
        return contents;
    }

    /// A file that opens but fails on its first read (the process's own memory at address 0): a read error in the
    /// middle of a load when it is the second file.
    static constexpr const char* kUnreadableFile = "/proc/self/mem";

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    // Tools are freed before the layers and the model they fill.
    kernel::ElementPtr<Tgis_ParcelModel> model;
    kernel::ElementPtr<TRectEntity> arePar;
    kernel::ElementPtr<TRectEntity> linPar;
    kernel::ElementPtr<TRectEntity> linParSlu;
    kernel::ElementPtr<Tgis_Majitele> owners;
    kernel::ElementPtr<Tgis_People> people;

private:
    static void AddContents(const TEntity& entity, std::multiset<std::string>& contents)
    {
        for (int i = 0; i < entity.ElementsCount(); ++i)
        {
            TElement* child = entity.Get(i);
            contents.insert(std::string(child->ClassType().name) + " " + child->GetName());
            if (auto* inner = dynamic_cast<const TEntity*>(child))
                AddContents(*inner, contents);
        }
    }
};

} // namespace cadastraltest
