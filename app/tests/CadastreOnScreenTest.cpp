// Katastr → Import VFK of the demo's land register: the parcels are drawn by their boundaries, so what lies under
// them stays on the window's picture, where a fill in the parcels' colour would cover it.
#include "ProgramOnDemo.h"

#include "testsupport/demo/DemoCadastre.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CadastreOnScreen : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The map window's picture as the screen shows it, once it drew its current view.
    QImage Grab() const
    {
        program->Picture();
        return program->Window()->GetGraphicForm()->GetImage()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    }
};

TEST_F(CadastreOnScreen, ParcelsAreDrawnByTheirBoundariesAndCoverNothing)
{
    const std::string file = scene.root + demodata::kCadastreFile;
    program->tool->SetOnSelectFileEvent(
        [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
            chosen = file;
            return true;
        });
    program->Run("Katastr", "Import VFK");
    program->tool->SetOnSelectFileEvent(nullptr);
    program->Run("Prohlížení", "Překreslit");
    const QImage shown = Grab();
    ASSERT_FALSE(shown.isNull());

    // The same view with the parcels filled, as they were drawn before: what differs is the ground the fill would
    // cover, which the parcels as drawn leave to the layers under them.
    TEntity* parcels = Layer("Parcely KN");
    ASSERT_NE(parcels, nullptr);
    ASSERT_EQ(parcels->ElementsCount(), demodata::kCadastralParcels);
    for (int i = 0; i < parcels->ElementsCount(); ++i)
        parcels->Get(i)->SetPropertyLongIntByName("Znacka", 1);
    program->Run("Prohlížení", "Překreslit");
    const QImage filled = Grab();
    ASSERT_EQ(filled.size(), shown.size());
    long long hidden = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            hidden += shown.pixel(x, y) != filled.pixel(x, y);
    const long long all = static_cast<long long>(shown.width()) * shown.height();
    EXPECT_GT(hidden * 100, all) << hidden << " of " << all << " pixels differ from the filled parcels";
}

} // namespace
