// The scale box of the map window as a forester uses it: a scale typed into it and confirmed by Enter, or picked
// from its list, draws the map at that scale at once, as its check button does; a text that is no scale leaves
// the map as it was.
#include "ProgramOnDemo.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "editing/ViewMonitors.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace {

class ScaleBoxRedraws : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        program->Run("Lesní mapa", "Porostní mapa");
        TMainForm* main = program->tool->GetMainForm();
        ASSERT_NE(main, nullptr);
        // The scale box sits in the map window's status bar.
        ASSERT_NE(program->Window(), nullptr);
        // By name: the frame's class declares no meta object of its own, so a cast by Qt would take any frame.
        for (QWidget* frame : program->Window()->GetGraphicForm()->findChildren<QWidget*>("ScaleMonitor_Frame"))
            if (auto* scale = dynamic_cast<TScaleMonitor_Frame*>(frame); scale && scale->isVisible())
                monitor = scale;
        ASSERT_NE(monitor, nullptr) << "the map window's scale box is on the screen";
    }

    double Scale() const
    {
        TGraphicForm* window = program->Window();
        TDevice* device = window ? window->GetDevice() : nullptr;
        return device && device->GetProjection() ? device->GetProjection()->GetScale() : 0;
    }

    /// The scale the box shows, as a number.
    double Shown() const { return monitor->ed_Scale->currentText().toDouble(); }

    TScaleMonitor_Frame* monitor = nullptr;
};

TEST_F(ScaleBoxRedraws, EnterAfterATypedScaleDrawsTheMapAtThatScale)
{
    const QImage before = program->Picture();
    const double start = Scale();
    ASSERT_GT(start, 0);
    QLineEdit* edit = monitor->ed_Scale->lineEdit();
    ASSERT_NE(edit, nullptr);
    const int wanted = start > 3000 ? 2000 : 20000;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(wanted));
    QTest::keyClick(edit, Qt::Key_Return);
    const QImage after = program->Picture();
    EXPECT_DOUBLE_EQ(Scale(), wanted);
    EXPECT_NE(after, before) << "the map is drawn again at the new scale";
    EXPECT_DOUBLE_EQ(Shown(), wanted);
    EXPECT_EQ(monitor->ed_Scale->count(), 10) << "the typed scale does not join the list of the usual ones";

    // A text that is no scale leaves the view as it is.
    for (const char* text : {"velke", "0", "-5"})
    {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
        program->Picture();
        EXPECT_DOUBLE_EQ(Scale(), wanted) << text;
    }
}

TEST_F(ScaleBoxRedraws, APickFromTheListDrawsTheMapAtThatScale)
{
    const QImage before = program->Picture();
    const double start = Scale();
    const QString pick = start > 7500 ? QStringLiteral("5000") : QStringLiteral("25000");
    const int index = monitor->ed_Scale->findText(pick);
    ASSERT_GE(index, 0);
    monitor->ed_Scale->showPopup();
    QAbstractItemView* list = monitor->ed_Scale->view();
    ASSERT_TRUE(list && list->isVisible()) << "the list drops down";
    const QRect item = list->visualRect(monitor->ed_Scale->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    const QImage after = program->Picture();
    EXPECT_DOUBLE_EQ(Scale(), pick.toDouble());
    EXPECT_NE(after, before);
    EXPECT_DOUBLE_EQ(Shown(), pick.toDouble());
}

} // namespace
