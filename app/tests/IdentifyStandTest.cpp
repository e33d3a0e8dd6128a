// Prohlížení → Vlastnosti on the stand map: a click inside a stand opens that stand's dialog, also when it lands a
// pixel or two from the stand's border or on a line the age-class map draws over the stand, with the stand's place
// in the forest and the area the open forest unit records for it, its compartment read from the unit's tables when
// another one is in memory. An element with no dialog of its own opens the property editor, in Czech.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "dunel/TDunelElement.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "graphics/TRectEntity.h"
#include "kernel/NumberText.h"
#include "kernel/PictureFormat.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TMainTool.h"
#include "kernel/TTechnology.h"
#include "shell/propeditor/TFProp.h"
#include "shell/propeditor/TObjectPropertyEditor.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_tests::ChooseFolder;

/// What the stand dialog showed: its title, the forest path, the Výměra and whether it said "SKP nenalezena".
struct StandDialog
{
    std::string title;
    std::string oddeleni, dilec, porost, skupina;
    std::string vymera;
    std::string recordedArea; ///< what the unit records, shown beside the Výměra
    std::string skupinaParcel;
    bool skpNotFound = false;
};

/// A model point inside a stand group's area a few pixels from its border: the middle of an edge of its outline
/// moved `pixels` pixels inwards, the pixel it lies on, and that pixel's own model point (what the click gives).
struct NearBorder
{
    QPoint pixel;
    TDoubleCoord clicked{};
};

std::string Upper(std::string text)
{
    std::string upper;
    for (char c : text)
        if (c != ' ')
            upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return upper;
}

class IdentifyStand : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        program->Run("Lesní mapa", "Porostní mapa");
        ASSERT_NE(Layer("Porostni_skupiny"), nullptr);
    }

    /// The stand groups of the stand map with a plain outline (one ring), in layer order.
    static std::vector<Tgis_PorostniSkupina*> Groups()
    {
        std::vector<Tgis_PorostniSkupina*> groups;
        TEntity* layer = Layer("Porostni_skupiny");
        for (int i = 0; layer && i < layer->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(layer->Get(i)))
                if (dynamic_cast<TPolyElement*>(group->GetGeometry()) && group->Get_Oddeleni())
                    groups.push_back(group);
        return groups;
    }

    /// The stand groups whose area holds the point.
    static std::vector<Tgis_PorostniSkupina*> GroupsAt(const TDoubleCoord& at)
    {
        std::vector<Tgis_PorostniSkupina*> holding;
        for (Tgis_PorostniSkupina* group : Groups())
            if (group->GetGeometry()->IsHitByXY(at.X, at.Y, 0))
                holding.push_back(group);
        return holding;
    }

    /// The window's view: `size` metres around the point.
    void ViewAround(double x, double y, double size)
    {
        auto view = kernel::MakeElement<TRectEntity>();
        view->SetByDoubleRect({x - size / 2, y - size / 2, x + size / 2, y + size / 2});
        program->Window()->SetElementForProjection(view.get());
        program->Pump();
    }

    /// A pixel inside the group `pixels` pixels from an edge of its outline (in the current view), whose model
    /// point lies in that group alone; none when no edge gives one.
    std::optional<NearBorder> InsideNearBorder(Tgis_PorostniSkupina& group, double pixels)
    {
        const TPageProjection* projection = program->Window()->GetProjection();
        const double pixel = std::abs(projection->GetModelPoint(1, 0).X - projection->GetModelPoint(0, 0).X);
        auto* ring = dynamic_cast<TPolyElement*>(group.GetGeometry());
        for (int i = 0; ring && i + 1 < ring->GetCoordsCount(); ++i)
        {
            const double dx = ring->GetX(i + 1) - ring->GetX(i), dy = ring->GetY(i + 1) - ring->GetY(i);
            const double length = std::hypot(dx, dy);
            if (length < 20 * pixel)
                continue;
            for (double side : {1.0, -1.0})
            {
                const double x = (ring->GetX(i) + ring->GetX(i + 1)) / 2 - side * dy / length * pixels * pixel;
                const double y = (ring->GetY(i) + ring->GetY(i + 1)) / 2 + side * dx / length * pixels * pixel;
                const TPoint at = projection->GetPagePoint(x, y);
                const TDoubleCoord clicked = projection->GetModelPoint(at.X, at.Y);
                const std::vector<Tgis_PorostniSkupina*> holding = GroupsAt(clicked);
                if (holding.size() == 1 && holding[0] == &group)
                    return NearBorder{QPoint(at.X, at.Y), clicked};
            }
        }
        return std::nullopt;
    }

    /// Clicks the map with Vlastnosti chosen; the stand dialog it opened (closed again), none when another window
    /// or none opened.
    std::optional<StandDialog> ClickForStandDialog(const QPoint& pixel)
    {
        std::optional<StandDialog> shown;
        program->answers.Then([&shown](QWidget* modal) {
            StandDialog dialog;
            dialog.title = modal->windowTitle().toStdString();
            const auto combo = [modal](const char* name) {
                auto* box = modal->findChild<QComboBox*>(name);
                return box ? box->currentText().toStdString() : std::string("?");
            };
            dialog.oddeleni = combo("ed_Oddeleni");
            dialog.dilec = combo("ed_Dilec");
            dialog.porost = combo("ed_Porost");
            dialog.skupina = combo("ed_Skupina");
            dialog.skupinaParcel = combo("ed_SkParc");
            auto* vymera = modal->findChild<QLineEdit*>("ed_Vymera");
            dialog.vymera = vymera ? vymera->text().toStdString() : "?";
            auto* recorded = modal->findChild<QLabel*>("l_PopisVymera");
            dialog.recordedArea = recorded ? recorded->text().toStdString() : "?";
            auto* achtung = modal->findChild<QWidget*>("p_Achtung");
            dialog.skpNotFound = achtung && !achtung->isHidden();
            if (modal->findChild<QComboBox*>("ed_Skupina"))
                shown = dialog;
            modal->close();
        });
        QTest::mouseClick(program->Window()->GetGraphicForm()->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        program->Pump();
        EXPECT_TRUE(program->answers.AllGiven()) << "the click opened a window";
        EXPECT_EQ(program->answers.unexpected, std::vector<std::string>{});
        EXPECT_EQ(program->Failures(), std::vector<std::string>{});
        return shown;
    }

    /// The property editors the main tool runs, newest last.
    std::vector<TObjectPropertyEditor*> PropertyEditors() const
    {
        std::vector<TObjectPropertyEditor*> editors;
        TTools* tools = program->tool->GetTools();
        for (int i = 0; tools && i < tools->ElementsCount(); ++i)
            if (auto* editor = dynamic_cast<TObjectPropertyEditor*>(tools->Get(i)))
                editors.push_back(editor);
        return editors;
    }

    static void ExpectItsPlace(const StandDialog& dialog, Tgis_PorostniSkupina& group)
    {
        EXPECT_EQ(dialog.title, "Porostní skupina");
        EXPECT_EQ(dialog.oddeleni, std::to_string(group.Get_Oddeleni()->GetCislo()));
        EXPECT_EQ(Upper(dialog.dilec), Upper(group.Get_Dilec()->GetName()));
        EXPECT_EQ(Upper(dialog.porost), Upper(group.Get_Porost()->GetName()));
        EXPECT_EQ(dialog.skupina, group.GetName());
    }

    /// The forest unit Data → Lesní celek opened (the demo's Rur98 tables).
    static TLesniCelek* OpenUnit()
    {
        TLesniCelek* unit = nullptr;
        for (int i = 0; World && i < World->ElementsCount(); ++i)
            if (auto* candidate = dynamic_cast<TLesniCelek*>(World->Get(i)))
                unit = candidate;
        return unit;
    }

    static int CompartmentInMemory(TLesniCelek& unit)
    {
        TOddeleni* compartment = unit.GetLHC() ? unit.GetLHC()->AktualniOddeleniKdyzJe() : nullptr;
        return compartment ? compartment->GetODD() : -1;
    }

    /// The record of the group in the unit's compartment in memory; null when it is not there.
    static TPorostniSkupina* RecordOf(TLesniCelek& unit, Tgis_PorostniSkupina& group)
    {
        TOddeleni* compartment = unit.GetLHC() ? unit.GetLHC()->AktualniOddeleniKdyzJe() : nullptr;
        if (!compartment || compartment->GetODD() != group.Get_Oddeleni()->GetCislo())
            return nullptr;
        const auto find = [](TEntity* set, const std::string& key, auto designation) -> TElement* {
            for (int i = 0; set && i < set->ElementsCount(); ++i)
                if (TElement* child = set->Get(i); child && Upper(designation(child)) == Upper(key))
                    return child;
            return nullptr;
        };
        auto* dilec = dynamic_cast<TDilec*>(find(compartment->GetDilecMN(), group.Get_Dilec()->GetName(),
                                                 [](TElement* e) { return static_cast<TDilec*>(e)->GetDIL(); }));
        auto* porost = dilec ? dynamic_cast<TPorost*>(find(dilec->GetPorostMN(), group.Get_Porost()->GetName(),
                                                           [](TElement* e) { return static_cast<TPorost*>(e)->GetPOR(); }))
                             : nullptr;
        return porost ? dynamic_cast<TPorostniSkupina*>(find(porost->GetPorostniSkupinaMN(), group.GetName(),
                                                             [](TElement* e) {
                                                                 return static_cast<TPorostniSkupina*>(e)->GetPSK();
                                                             }))
                      : nullptr;
    }
};

// Two pixels inside the border of stands all over the map, at 1 : 5 000 and closer: each click opens the dialog
// of the stand it landed in, not the property editor of the sub-compartment or line under the border.
TEST_F(IdentifyStand, AClickAPixelOrTwoInsideAStandsBorderOpensThatStandsDialog)
{
    program->Run("Prohlížení", "Vlastnosti");
    const std::vector<Tgis_PorostniSkupina*> groups = Groups();
    ASSERT_GE(groups.size(), 10u);
    const std::size_t editorsBefore = PropertyEditors().size();
    int clicked = 0;
    for (std::size_t i = 0; i < groups.size() && clicked < 6; i += groups.size() / 6)
    {
        Tgis_PorostniSkupina& group = *groups[i];
        SCOPED_TRACE(group.GetName() + " of compartment " + std::to_string(group.Get_Oddeleni()->GetCislo()));
        TGeometry* area = group.GetGeometry();
        ViewAround((area->GetMinX() + area->GetMaxX()) / 2, (area->GetMinY() + area->GetMaxY()) / 2,
                   i % 2 ? 300 : 1000);
        const std::optional<NearBorder> near = InsideNearBorder(group, 2);
        if (!near)
            continue;
        const std::optional<StandDialog> dialog = ClickForStandDialog(near->pixel);
        ASSERT_TRUE(dialog) << "the stand dialog opened";
        ExpectItsPlace(*dialog, group);
        ++clicked;
    }
    EXPECT_GE(clicked, 4);
    EXPECT_EQ(PropertyEditors().size(), editorsBefore) << "no property editor";
}

// Escape closes the stand dialog from the field that has the focus when it opens, as Storno does.
TEST_F(IdentifyStand, EscapeClosesTheStandDialog)
{
    program->Run("Prohlížení", "Vlastnosti");
    const std::vector<Tgis_PorostniSkupina*> groups = Groups();
    ASSERT_FALSE(groups.empty());
    Tgis_PorostniSkupina& group = *groups[groups.size() / 2];
    TGeometry* area = group.GetGeometry();
    ViewAround((area->GetMinX() + area->GetMaxX()) / 2, (area->GetMinY() + area->GetMaxY()) / 2, 300);
    const std::optional<NearBorder> near = InsideNearBorder(group, 6);
    ASSERT_TRUE(near);
    bool standDialog = false;
    QPointer<QWidget> opened;
    program->answers.Then([&](QWidget* modal) {
        standDialog = modal->findChild<QComboBox*>("ed_Skupina") != nullptr;
        opened = modal;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && focused->window() == modal ? focused : modal, Qt::Key_Escape);
    });
    QTest::mouseClick(program->Window()->GetGraphicForm()->GetImage(), Qt::LeftButton, Qt::NoModifier, near->pixel);
    program->Pump();
    EXPECT_TRUE(program->answers.AllGiven()) << "the click opened a window";
    EXPECT_TRUE(standDialog);
    EXPECT_TRUE(opened.isNull() || !opened->isVisible()) << "Escape closed it";
    EXPECT_EQ(program->answers.unexpected, std::vector<std::string>{}) << "it stayed open after Escape";
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
}

// On the age-class map the click lands on one of the unit borders drawn over the stands (a Dunel line), a pixel
// inside a stand: that stand's dialog opens.
TEST_F(IdentifyStand, AClickOnALineOfTheAgeClassMapOpensTheStandsDialog)
{
    program->answers.Then(ChooseFolder());
    program->Run("Lesní mapa", "Věkové stupně");
    program->Run("Prohlížení", "Vlastnosti");
    TDunelLineElement* border = nullptr;
    for (const char* name : {"Hranice_Oddeleni", "Hranice_Dilce", "Hranice_Porosty"})
        for (int i = 0; !border && Layer(name) && i < Layer(name)->ElementsCount(); ++i)
            border = dynamic_cast<TDunelLineElement*>(Layer(name)->Get(i));
    ASSERT_NE(border, nullptr) << "the age-class map draws the units' borders as Dunel lines";
    auto* line = dynamic_cast<TPolyElement*>(border->GetGeometry());
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->GetCoordsCount(), 2);
    const double x = (line->GetX(0) + line->GetX(1)) / 2, y = (line->GetY(0) + line->GetY(1)) / 2;
    ViewAround(x, y, 300);
    const TPageProjection* projection = program->Window()->GetProjection();
    // The pixel the line runs through, or the next one beside it, inside exactly one stand group.
    const TPoint on = projection->GetPagePoint(x, y);
    std::optional<QPoint> pixel;
    Tgis_PorostniSkupina* group = nullptr;
    const double onePixel = std::abs(projection->GetModelPoint(1, 0).X - projection->GetModelPoint(0, 0).X);
    for (const QPoint step : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
    {
        const QPoint candidate(on.X + step.x(), on.Y + step.y());
        const TDoubleCoord at = projection->GetModelPoint(candidate.x(), candidate.y());
        const std::vector<Tgis_PorostniSkupina*> holding = GroupsAt(at);
        if (holding.size() == 1 && border->GetGeometry()->IsHitByXY(at.X, at.Y, 2 * onePixel))
        {
            pixel = candidate;
            group = holding[0];
            break;
        }
    }
    ASSERT_TRUE(pixel) << "a pixel on the line inside a stand";
    const std::optional<StandDialog> dialog = ClickForStandDialog(*pixel);
    ASSERT_TRUE(dialog) << "the stand dialog opened, not the property editor of the line";
    ExpectItsPlace(*dialog, *group);
}

// With the demo's forest unit open, the dialog shows the area the unit records for the stand: for a stand of the
// compartment in memory, and for one of another compartment, which is read from the unit's tables for it.
TEST_F(IdentifyStand, TheDialogShowsTheAreaTheForestUnitRecordsAlsoForACompartmentNotInMemory)
{
    program->answers.Then(ChooseFolder());
    program->Run("Data", "Lesní celek");
    TLesniCelek* unit = OpenUnit();
    ASSERT_NE(unit, nullptr);
    const int inMemory = CompartmentInMemory(*unit);
    ASSERT_GT(inMemory, 0);
    program->Run("Prohlížení", "Vlastnosti");

    Tgis_PorostniSkupina* same = nullptr;
    Tgis_PorostniSkupina* other = nullptr;
    for (Tgis_PorostniSkupina* group : Groups())
    {
        const bool inIt = group->Get_Oddeleni()->GetCislo() == inMemory;
        if (inIt && !same && RecordOf(*unit, *group))
            same = group;
        if (!inIt && !other)
            other = group;
    }
    ASSERT_NE(same, nullptr) << "a stand of compartment " << inMemory << " the unit records";
    ASSERT_NE(other, nullptr) << "a stand of another compartment";

    for (Tgis_PorostniSkupina* group : {same, other})
    {
        SCOPED_TRACE(group->GetName() + " of compartment " + std::to_string(group->Get_Oddeleni()->GetCislo()));
        TGeometry* area = group->GetGeometry();
        ViewAround((area->GetMinX() + area->GetMaxX()) / 2, (area->GetMinY() + area->GetMaxY()) / 2, 500);
        const std::optional<NearBorder> near = InsideNearBorder(*group, 3);
        ASSERT_TRUE(near);
        const std::optional<StandDialog> dialog = ClickForStandDialog(near->pixel);
        ASSERT_TRUE(dialog);
        ExpectItsPlace(*dialog, *group);
        EXPECT_EQ(CompartmentInMemory(*unit), group->Get_Oddeleni()->GetCislo()) << "its compartment was read";
        TPorostniSkupina* record = RecordOf(*unit, *group);
        ASSERT_NE(record, nullptr) << "the unit records the stand";
        ASSERT_GT(record->GetPlocha(), 0);
        EXPECT_EQ(kernel::StrToExtended(dialog->vymera), 0) << "the map has no area of its own: " << dialog->vymera;
        EXPECT_EQ(dialog->recordedArea, "evidováno " + kernel::FormatFloat("0.####", record->GetPlocha()) + " ha");
        if (!record->GetSKUPPARC().empty())
        {
            EXPECT_FALSE(dialog->skpNotFound);
            EXPECT_EQ(dialog->skupinaParcel, record->GetSKUPPARC());
        }
    }
}

// Outside every stand, a pixel beside the unit's border line: the line has no dialog of its own and the property
// editor opens on it, captioned in Czech.
TEST_F(IdentifyStand, AnElementWithoutADialogOpensThePropertyEditorInCzech)
{
    program->Run("Prohlížení", "Vlastnosti");
    TEntity* outline = Layer("Hranice_LS");
    ASSERT_NE(outline, nullptr);
    ASSERT_GT(outline->ElementsCount(), 0);
    auto* object = dynamic_cast<TGeometryElement*>(outline->Get(0));
    auto* line = dynamic_cast<TPolyElement*>(object ? object->GetGeometry() : outline->Get(0));
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->GetCoordsCount(), 2);
    const double x = (line->GetX(0) + line->GetX(1)) / 2, y = (line->GetY(0) + line->GetY(1)) / 2;
    ViewAround(x, y, 300);
    const TPageProjection* projection = program->Window()->GetProjection();
    const TPoint on = projection->GetPagePoint(x, y);
    std::optional<QPoint> outside;
    for (int dx = -2; dx <= 2 && !outside; ++dx)
        for (int dy = -2; dy <= 2 && !outside; ++dy)
            if (GroupsAt(projection->GetModelPoint(on.X + dx, on.Y + dy)).empty())
                outside = QPoint(on.X + dx, on.Y + dy);
    ASSERT_TRUE(outside) << "a pixel beside the unit's border outside every stand";

    const std::size_t before = PropertyEditors().size();
    QTest::mouseClick(program->Window()->GetGraphicForm()->GetImage(), Qt::LeftButton, Qt::NoModifier, *outside);
    program->Pump();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    const std::vector<TObjectPropertyEditor*> editors = PropertyEditors();
    ASSERT_EQ(editors.size(), before + 1) << "the property editor opened";
    EXPECT_EQ(dynamic_cast<Tgis_PorostniSkupina*>(editors.back()->GetInput()), nullptr);
    TFProp* form = editors.back()->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Vlastnosti prvku");
    std::vector<std::string> tabs;
    for (int i = 0; i < form->Pages()->count(); ++i)
        tabs.push_back(form->Pages()->tabText(i).toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"El.vlastnosti", "Vlastnosti", "Metody"}));
    form->close();
    program->Pump();
}

} // namespace
