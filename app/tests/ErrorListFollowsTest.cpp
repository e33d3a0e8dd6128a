// Kontroly → Seznam chyb while the checks run again: the window follows the error layer (its caption's count, its
// rows, a click on a row bringing the map to a fault that is there), and Escape closes it.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "processing/TGeometryListForm.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

class ErrorListFollows : public app_tests::ProgramOnDemo
{
protected:
    TGeometryList_Form* ListForm()
    {
        for (int i = 0; i < tool->ToolsCount(); ++i)
            if (auto* list = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
                return list->GetListForm();
        return nullptr;
    }

    /// Kontroly → Úhly over the stand groups with `sharpest` as the limit.
    void CheckAngles(const char* sharpest)
    {
        RunScript(std::string("local lesnik = require(\"Lesnik\")\n"
                              "lesnik.KontrolaUhlu(lesnik.Data():FindElementByName(\"Porosty\"), \"") +
                  sharpest + "\", \"180\")\n");
    }

    static int Faults(const TGeometryList_Form& form)
    {
        int faults = 0;
        for (int row = 0; row < form.List->count(); ++row)
            faults += form.ElementAt(row) ? 1 : 0;
        return faults;
    }
};

TEST_F(ErrorListFollows, ACheckRunAgainRefillsTheOpenListAndItsCount)
{
    CheckAngles("91");
    ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
    TGeometryList_Form* form = ListForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const int before = Faults(*form);
    ASSERT_GT(before, 1);
    EXPECT_EQ(form->windowTitle().toStdString(), "Seznam chyb (" + std::to_string(before) + ")");
    auto* follow = form->findChild<QTimer*>("Follow");
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->isActive()) << "the shown list looks at its layer by itself";

    // A stricter limit finds fewer sharp corners; the old faults are freed by the new run.
    CheckAngles("30");
    Pump();
    form->FollowEntity();
    const int after = Faults(*form);
    EXPECT_LT(after, before);
    EXPECT_EQ(form->windowTitle().toStdString(), "Seznam chyb (" + std::to_string(after) + ")");
    for (int row = 0; row < form->List->count(); ++row)
        EXPECT_TRUE(form->ElementAt(row) || !(form->List->item(row)->flags() & Qt::ItemIsSelectable))
            << "row " << row << " lists a fault that is gone";

    if (after > 0)
    {
        // A click on a fault brings the map to it.
        const TDoubleRect whole = Window()->GetProjection()->GetModelView();
        form->List->setCurrentRow(1);
        Pump();
        const TDoubleRect view = Window()->GetProjection()->GetModelView();
        EXPECT_LT(view.MaxX - view.MinX, whole.MaxX - whole.MinX);
    }

    QTest::keyClick(form->List, Qt::Key_Escape);
    Pump();
    QCoreApplication::processEvents();
    Pump();
    EXPECT_TRUE(!ListForm() || !ListForm()->isVisible()) << "Escape closes Seznam chyb";
}

TEST_F(ErrorListFollows, AClickOnAFaultThatIsGoneShowsTheLayerAsItIs)
{
    CheckAngles("91");
    ASSERT_NE(TriggerAction("Kontroly", "Seznam chyb"), nullptr);
    TGeometryList_Form* form = ListForm();
    ASSERT_NE(form, nullptr);
    const int before = Faults(*form);
    CheckAngles("30");
    Pump();
    // Before the window looked again, the user clicks the last row of the old list.
    form->List->setCurrentRow(form->List->count() - 1);
    Pump();
    EXPECT_LT(Faults(*form), before) << "the list was filled again from the layer";
}

TEST_F(ErrorListFollows, EscapeClosesTematickeMapy)
{
    bool opened = false;
    bool closedByEscape = false;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        opened = true;
        QPointer<QWidget> dialog(modal);
        // Escape presses Zavřít, which ends the dialog once this answer returns to its loop.
        QMetaObject::Connection pressed;
        if (auto* close = modal->findChild<QPushButton*>("b_Close"))
            pressed = QObject::connect(close, &QPushButton::clicked, [&closedByEscape] { closedByEscape = true; });
        QTest::keyClick(modal, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QObject::disconnect(pressed);
        // A dialog Escape left open is closed by its button, so the case ends either way.
        if (!closedByEscape && dialog)
            if (auto* close = dialog->findChild<QPushButton*>("b_Close"))
                close->click();
    });
    ASSERT_NE(TriggerAction("Lesní mapa", "Tematické mapy"), nullptr);
    Pump();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedByEscape);
}

} // namespace
