// A first map sheet made as a new user makes one: the sheet ROKY 3-4 of the derived state map, from a small
// template with a title, a variable text and a view, filled by its line script and drawn into a picture.
#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TText.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/sheets/TMapCreator.h"
#include "mapdoc/sheets/TSMO.h"
#include "shell/mapsheets/MapSheetsFramePackage.h"
#include "shell/mapsheets/TVarTextDialog.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr graphics::Color kViewFill = 0x00C000; // green, as 0x00BBGGRR
constexpr graphics::Color kTitle = 0x0000FF;    // red

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(TMapCreator, AFirstSheetOfTheWorkedExampleIsMadeFilledAndDrawn)
{
    MapSheetsFrame_Initialize();
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;

    // The sheet index with Rokycany and its detail down to the 1:5 000 sheet 3-4.
    auto index = kernel::MakeElement<TSMO>();
    index->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    index->FindSMO50ByZkratka("ROKY")->CreateDetail();
    index->SMO10At(-734000, -1049500)->CreateDetail();
    TSMO_5* sheet = index->SMO5At(-734000, -1049500);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetName(), "ROKY 3-4");

    // A sheet of 10 × 8 cm: the view on the left filled green over a model its model script generates, the title
    // in red at the top right and the locality asked for when the sheet is made.
    const std::string templateFile = folder / "smo5.tpl";
    WriteFile(templateFile,
              "[TMAPA]\nName=List SMO 5\nMinX=0\nMinY=0\nMaxX=0.1\nMaxY=0.08\nEND\n"
              "[VIEW]\nName=SMO5\nMinX=0.005\nMinY=0.005\nMaxX=0.055\nMaxY=0.055\n"
              "BrushColor=" +
                  std::to_string(kViewFill) +
                  "\nBrushStyle=bsSolid\nELEMENT=TStringElement\nEND\n"
                  "[TEXT]\nName=Titul\nMinX=0.06\nMinY=0.06\nMaxX=0.098\nMaxY=0.078\nColor=" +
                  std::to_string(kTitle) +
                  "\nText=?\nEND\n"
                  "[TEXT]\nName=Lokalita\nMinX=0.06\nMinY=0.01\nMaxX=0.098\nMaxY=0.02\nText=?:Lokalita\nEND\n");
    WriteFile(folder / "smo5.MSC", "Titul.Text=ROKY 3-4\r\nQUERYTEXTDLG\r\n");

    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* form = dynamic_cast<Tf_AskForText*>(modal);
        ASSERT_NE(form, nullptr);
        form->Grid()->item(0, 1)->setText("Hůrka");
        form->accept();
    });
    auto creator = kernel::MakeElement<TMapCreator>();
    creator->SetMapSpace(sheet);
    creator->SetTemplateName(templateFile);
    creator->SetDataDirectory(folder.Path());
    creator->DoIt();
    kernel::ElementPtr<TDesktop> desktop(dynamic_cast<TDesktop*>(creator->GetOutput()));
    ASSERT_NE(desktop, nullptr);

    TView* view = FindViewByName(desktop.get(), "SMO5");
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->GetViewProjection()->GetCenter_X(), -733750);
    EXPECT_DOUBLE_EQ(view->GetViewProjection()->GetCenter_Y(), -1049000);
    EXPECT_DOUBLE_EQ(view->GetViewProjection()->GetScale(), 5000);
    ASSERT_NE(view->GetModel(), nullptr) << "the view read its model";
    EXPECT_EQ(dynamic_cast<TText*>(desktop->FindElementName("Titul"))->GetText(), "ROKY 3-4");
    EXPECT_EQ(dynamic_cast<TText*>(desktop->FindElementName("Lokalita"))->GetText(), "Hůrka");

    // Drawn at 1 mm a pixel into a picture of 100 × 80 pixels, written as a PNG and read back.
    device::Bitmap bitmap(100, 80);
    {
        auto device = kernel::MakeElement<TBitmapDevice>();
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({0.05, 0.04}, 1, device->GetPage());
        device->Reset();
        auto interpret = kernel::MakeElement<TDesktopInterpret>();
        interpret->Reset(device.get());
        interpret->SetInput(desktop.get());
        interpret->DoIt();
        interpret->Close();
    }
    const std::string png = folder / "list.png";
    ASSERT_TRUE(bitmap.GetImage().save(QString::fromStdString(png), "PNG"));
    QImage picture(QString::fromStdString(png));
    ASSERT_EQ(picture.width(), 100);
    const auto pixel = [&picture](int x, int y) { return device::FromQRgb(picture.pixel(x, y)); };
    EXPECT_EQ(pixel(30, 50), kViewFill) << "the middle of the view";
    EXPECT_EQ(pixel(10, 70), kViewFill);
    int title = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 60; x < 98; ++x)
            title += pixel(x, y) == kTitle ? 1 : 0;
    EXPECT_GT(title, 10) << "the title's letters";
}
