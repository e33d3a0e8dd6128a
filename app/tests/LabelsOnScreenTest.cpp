// The stand labels as a forester sees them in the map window at 1 : 10 000, on the window's own picture: each built
// stand group reads its designation (compartment, sub-compartment, stand: "28a3"), in letters that stand out from the
// fill of their area on the stand map and on the map of age classes, large enough to read, and again after the
// project was saved and the program started anew.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "editing/GeometryAnnotation.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "space/TAreaElement.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using app_tests::ChooseFolder;

int Brightness(QRgb rgb)
{
    return (299 * qRed(rgb) + 587 * qGreen(rgb) + 114 * qBlue(rgb)) / 1000;
}

/// What the picture shows of one label on its stand group's area.
struct LabelOnScreen
{
    std::string text;
    QRgb fill = 0;
    /// Pixels inside the label's box that differ from the fill by at least a third of the brightness scale.
    int contrasting = 0;
    /// Of those, the ones darker than the fill.
    int darker = 0;
    /// The rows those pixels span.
    int height = 0;
};

class LabelsOnScreen : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The program is started by each test, on the screen size it is about.
    void SetUp() override { app_tests::CopyDemoRoot(scene.root); }

    /// The program started (again) on the root copy with its main window of that size.
    void StartAt(QSize size)
    {
        program.reset();
        program = std::make_unique<app_tests::ProgramStart>(scene, size);
    }

    /// The labels of the layer "Popisy" by the stand group each names.
    static std::map<Tgis_PorostniSkupina*, TGeometryTextAnnotation*> LabelsByGroup()
    {
        std::map<Tgis_PorostniSkupina*, TGeometryTextAnnotation*> labels;
        TEntity* layer = Layer("Popisy");
        for (int i = 0; layer && i < layer->ElementsCount(); ++i)
            if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i)))
                if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(label->GetAnnotatedElement()))
                    labels.emplace(group, label);
        return labels;
    }

    /// The status bar's scale box given 10 000 and confirmed, as the forester types it.
    void ShowAtTenThousand() { ShowAt(10000); }

    void ShowAt(int scale)
    {
        TGraphicForm* window = program->Window();
        ASSERT_NE(window, nullptr);
        auto* box = window->GetForm()->findChild<QComboBox*>("ed_Scale");
        auto* confirm = window->GetForm()->findChild<QPushButton*>("BitBtn1");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(confirm, nullptr);
        box->setEditText(QString::number(scale));
        confirm->click();
        program->Picture();
        ASSERT_DOUBLE_EQ(window->GetProjection()->GetScale(), scale);
    }

    /// The map window as the screen shows it.
    QImage Grabbed() const
    {
        program->Picture();
        return program->Window()->GetGraphicForm()->grab().toImage();
    }

    /**
     * Every label wholly on its own area and in the window's view, read off the grabbed window: the fill is the
     * commonest colour of the area's pixels (away from its borders) outside the label's box.
     */
    std::vector<LabelOnScreen> LabelsShown() const
    {
        const QImage picture = Grabbed();
        TGraphicForm* window = program->Window();
        const TPageProjection* projection = window->GetProjection();
        TMevraImage* image = window->GetGraphicForm()->GetImage();
        const auto grabbed = [&](double x, double y) {
            const TPoint page = projection->GetPagePoint(x, y);
            return image->mapTo(window->GetGraphicForm(), QPoint(page.X, page.Y));
        };
        const QRect visible = image->geometry();
        std::vector<LabelOnScreen> shown;
        for (const auto& [group, label] : LabelsByGroup())
        {
            auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
            if (!area || !label->GetVisible())
                continue;
            const QRect box =
                QRect(grabbed(label->GetMinX(), label->GetMaxY()), grabbed(label->GetMaxX(), label->GetMinY()))
                    .normalized();
            const QRect extent =
                QRect(grabbed(area->GetMinX(), area->GetMaxY()), grabbed(area->GetMaxX(), area->GetMinY()))
                    .normalized();
            const bool boxOnArea = area->IsHitByXY(label->GetMinX(), label->GetMinY(), 0) &&
                                   area->IsHitByXY(label->GetMaxX(), label->GetMinY(), 0) &&
                                   area->IsHitByXY(label->GetMinX(), label->GetMaxY(), 0) &&
                                   area->IsHitByXY(label->GetMaxX(), label->GetMaxY(), 0);
            if (!boxOnArea || !visible.contains(extent))
                continue;
            // A pixel counts when the area holds it and everything three pixels around it: borders are not fill.
            const double margin = projection->GetModelLength(3);
            const auto inside = [&](int px, int py) {
                const QPoint page = image->mapFrom(window->GetGraphicForm(), QPoint(px, py));
                const TDoubleCoord at = projection->GetModelPoint(page.x(), page.y());
                for (const auto& [dx, dy] :
                     {std::pair{0.0, 0.0}, {margin, 0.0}, {-margin, 0.0}, {0.0, margin}, {0.0, -margin}})
                    if (!area->IsHitByXY(at.X + dx, at.Y + dy, 0))
                        return false;
                return true;
            };
            std::map<QRgb, int> fills;
            for (int y = extent.top(); y <= extent.bottom(); ++y)
                for (int x = extent.left(); x <= extent.right(); ++x)
                    if (!box.contains(x, y) && inside(x, y))
                        ++fills[picture.pixel(x, y)];
            if (fills.empty())
                continue;
            LabelOnScreen seen{label->GetText()};
            seen.fill = std::max_element(fills.begin(), fills.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
            int top = box.bottom() + 1;
            int bottom = box.top() - 1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                {
                    const QRgb pixel = picture.pixel(x, y);
                    if (!inside(x, y) || std::abs(Brightness(pixel) - Brightness(seen.fill)) < 85)
                        continue;
                    ++seen.contrasting;
                    seen.darker += Brightness(pixel) < Brightness(seen.fill);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            seen.height = std::max(0, bottom - top + 1);
            shown.push_back(seen);
        }
        return shown;
    }

    /// Every label shown stands out from its fill, dark on a light fill, its letters at least `height` pixels high.
    static void ExpectReadable(const std::vector<LabelOnScreen>& shown, int height)
    {
        ASSERT_GE(shown.size(), 20u) << "the stand map's labels in the window's view";
        for (const LabelOnScreen& label : shown)
        {
            SCOPED_TRACE(label.text + " on fill " + QColor(label.fill).name().toStdString());
            EXPECT_GE(label.contrasting, 40) << "letters of another colour than the fill";
            EXPECT_GE(label.height, height);
            if (Brightness(label.fill) >= 160)
                EXPECT_GE(label.darker, label.contrasting * 3 / 4) << "dark letters on a light fill";
        }
    }

    /// The designations of the built stand map's groups that their labels read.
    static void ExpectDesignations()
    {
        const std::map<Tgis_PorostniSkupina*, TGeometryTextAnnotation*> labels = LabelsByGroup();
        TEntity* groups = Layer("Porostni_skupiny");
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(groups->ElementsCount()));
        std::map<std::string, std::string> texts;
        for (const auto& [group, label] : labels)
        {
            EXPECT_EQ(label->GetText(), std::to_string(group->GetOddeleni()) + group->Get_Dilec()->GetName() +
                                            group->Get_Porost()->GetName());
            texts[label->GetText()] = group->GetName();
        }
        ASSERT_EQ(texts.count("28a3"), 1u) << "the stand the old demo map labels 28a3";
        EXPECT_EQ(texts["28a3"], "1") << "the group's own number is not what the label reads";
    }

    /// The age-class map of the demo's Rur98 tables, from the folder the step offers.
    void ShowAgeClasses()
    {
        program->answers.Then(ChooseFolder());
        program->Run("Lesní mapa", "Věkové stupně");
        ASSERT_EQ(program->tool->GetText().rfind("Věkové stupně: ", 0), 0u) << program->tool->GetText();
    }

    /// The letters' height in pixels that reads at 1 : 10 000: a 12-pixel screen font's capitals.
    static constexpr int kReadableHeight = 9;
};

TEST_F(LabelsOnScreen, StandMapAndAgeClassMapShowEachGroupsDesignationAgainstItsFill)
{
    StartAt(QSize(1024, 768));
    program->Run("Lesní mapa", "Porostní mapa");
    program->Run("Popisy", "Popisy porostů");
    ExpectDesignations();
    ShowAtTenThousand();
    {
        SCOPED_TRACE("Porostní mapa");
        ExpectReadable(LabelsShown(), kReadableHeight);
    }
    // At 1 : 5 000 the letters are twice as high.
    ShowAt(5000);
    {
        SCOPED_TRACE("Porostní mapa 1 : 5 000");
        ExpectReadable(LabelsShown(), 2 * kReadableHeight);
    }
    ShowAtTenThousand();
    ShowAgeClasses();
    ShowAtTenThousand();
    const std::vector<LabelOnScreen> shown = LabelsShown();
    {
        SCOPED_TRACE("Věkové stupně");
        ExpectReadable(shown, kReadableHeight);
    }
    std::map<QRgb, int> fills;
    for (const LabelOnScreen& label : shown)
        ++fills[label.fill];
    EXPECT_GE(fills.size(), 3u) << "labels on the fills of several age classes";
}

TEST_F(LabelsOnScreen, LabelsAreBackAfterSaveAndANewStart)
{
    StartAt(QSize(1920, 1080));
    program->Run("Lesní mapa", "Porostní mapa");
    program->Run("Popisy", "Popisy porostů");
    ShowAgeClasses();
    program->SaveAndQuit();
    StartAt(QSize(1920, 1080));

    ExpectDesignations();
    ShowAtTenThousand();
    ExpectReadable(LabelsShown(), kReadableHeight);
}

} // namespace
