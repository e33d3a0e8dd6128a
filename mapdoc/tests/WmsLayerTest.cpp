/*
 * Checks how a map layer is fetched from a WMS server: how the page is cut into tiles, how the
 * request text is built, which layer names may become file names, and what a whole drawing does.
 * The first group of tests calls the free functions directly and needs no server. The fixture's
 * tests run the interpret against a local HTTP stub, then compare the requests the stub received,
 * the status texts the recording main tool kept, the pixels of the bitmap and the files in a
 * temporary store folder. Stub, store, layer and bitmap are shared through the fixture, and Draw
 * ties them together.
 */
#include "mapdoc/interprets/WmsLayer.h"

#include "testsupport/HttpStub.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "platform/Http.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

/// The options of a program as far as the WMS layer reads them: the store folder.
class TStoreOptions : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TStoreOptions)
public:
    const std::string& GetStoreDirectory() const { return m_storeDirectory; }
    void SetStoreDirectory(const std::string& folder) { m_storeDirectory = folder; }

private:
    std::string m_storeDirectory;
};

// The class is local to this test, so other code can reach the folder only through this published
// property name, not through the C++ type.
constexpr kernel::PropInfo kStoreOptionsProperties[] = {
    kernel::Property<&TStoreOptions::GetStoreDirectory, &TStoreOptions::SetStoreDirectory>("StoreDirectory"),
};

} // namespace

// The unnamed namespace is closed above and reopened below so that this macro expands at global
// scope; TStoreOptions is still found there by its plain name.
QUORDA_DEFINE_ELEMENT_CLASS(TStoreOptions, TOwnerEntity, kStoreOptionsProperties);

namespace {

/// A JPEG of that size in one colour, written by Qt.
std::string Jpeg(int width, int height, QColor colour)
{
    // RGB32 carries no transparency, which JPEG could not store anyway. The encoding is lossy even
    // at quality 95, so a test should compare the drawn colours with a margin.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toStdString();
}

/// The value of a query parameter in a request target.
std::string Parameter(const std::string& target, const std::string& name)
{
    std::size_t at = target.find("&" + name + "=");
    if (at == std::string::npos)
        return "<none>";
    // Skips the name and the two characters around it: in "&width=750&height=800" the value of
    // "width" starts at 7 and ends before the "&" at 10. For the last parameter find gives npos,
    // and substr then runs to the end of the text.
    at += name.size() + 2;
    return target.substr(at, target.find('&', at) - at);
}

// The fixture has the same name as the interpret it tests and hides it in this namespace, so the
// real class must be written with a leading "::".
class Tgis_WMSLayerInterpret : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::SharedGuiApplication();
        MapDoc_Initialize();
        auto* options = kernel::NewElement<TStoreOptions>();
        options->SetName("TOptions");
        options->SetStoreDirectory(store.Path());
        mainTool->AddElement(options);
        layer->SetName("ortofoto");
        layer->SetURL(stub.Url());
        layer->SetVersion("1.3.0");
        layer->SetLayers("GR_ORTFOTORGB");
        // The picture is 50 × 40 whatever size a request asks for, so a drawn tile is red only
        // near its corner and the rest of it stays white.
        stub.Answer(testsupport::HttpStub::Mode::Body, Jpeg(50, 40, QColor(255, 0, 0)));
        // The stub's answers are waited for as long as a loaded machine needs; only a case whose server never
        // answers takes the short limits (SilentServerLimits).
        previousHttp = platform::InstallHttpService(std::make_unique<platform::CurlHttpService>(
            platform::CurlHttpService::Timeouts{std::chrono::seconds(60), std::chrono::seconds(60),
                                                std::chrono::seconds(120)}));
    }
    /// Makes a server that does not answer fail within a second or two.
    static void SilentServerLimits()
    {
        // The returned service, the patient one from SetUp, is dropped on purpose: previousHttp
        // must keep the service from before the test, which TearDown puts back. The short limits
        // stay until then, so later drawings in the same test have them too.
        platform::InstallHttpService(std::make_unique<platform::CurlHttpService>(platform::CurlHttpService::Timeouts{
            std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)}));
    }
    void TearDown() override { platform::InstallHttpService(std::move(previousHttp)); }

    /// Draws the layer on a page of that many pixels, one pixel a metre, centred on (-700000.25, -1100000).
    void Draw(int width, int height)
    {
        auto fresh = std::make_unique<device::Bitmap>(width, height);
        device->SetBitmap(fresh.get()); // the device lets go of the old bitmap before it goes
        bitmap = std::move(fresh);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        // With 1000 for both the resolution and the scale a pixel is a metre. A page of 1500 × 800
        // then reaches 750 m to each side and 400 m up and down: x from -700750.25 to -699250.25,
        // y from -1100400 to -1099600.
        device->GetProjection()->ChangeProjection({-700000.25, -1100000.0}, 1000.0, device->GetPage());
        interpret->SetDevice(device.get());
        interpret->Process(layer.get());
        mainTool.Pump();
    }
    // Keeps the order in which the texts were recorded, so back() is the text the layer ended
    // with.
    std::vector<std::string> StatusTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : mainTool->Records())
            if (record.code == tm_StatusText)
                texts.push_back(record.text);
        return texts;
    }
    bool ProgressStarted()
    {
        for (int code : mainTool->ProgressCodes())
            if (code == 10)
                return true;
        return false;
    }

    // Members are destroyed in reverse order: the device, interpret and layer go while the stub,
    // the store folder and the main tool still exist.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder store;
    testsupport::HttpStub stub;
    std::unique_ptr<platform::HttpService> previousHttp;
    kernel::ElementPtr<Tgis_WMSLayer> layer = kernel::MakeElement<Tgis_WMSLayer>();
    kernel::ElementPtr<::Tgis_WMSLayerInterpret> interpret = kernel::MakeElement<::Tgis_WMSLayerInterpret>();
    std::unique_ptr<device::Bitmap> bitmap; ///< declared first: the device lets go of it before it goes
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

TEST(WmsTiles, PagesAreHalvedAlongTheirLongerSideUntilTheTilesFit)
{
    // xs and widths list only the leading tiles, row by row; count covers the whole page. In the
    // 16-tile case the fifth x is 10 again because the second row starts there.
    struct Case
    {
        TRect region;
        std::int32_t maxWidth, maxHeight;
        std::vector<std::int32_t> xs, widths;
        std::size_t count;
    };
    // A halved side is rounded up and the last tile takes what is left: 2101 becomes 1051, then
    // 526, and 2101 - 3 × 526 = 523. Under the limits given as 0 a side of 1000 stays whole while
    // 1051 is halved again.
    const Case cases[] = {
        {{0, 0, 1500, 800}, 0, 0, {0, 750}, {750, 750}, 2},
        {{0, 0, 1000, 1000}, 0, 0, {0}, {1000}, 1},
        {{0, 0, 2101, 600}, 0, 0, {0, 526, 1052, 1578}, {526, 526, 526, 523}, 4},
        // 400 × 300 under 200 × 100: the longer side halves each time, to 16 tiles of 100 × 75.
        {{10, 20, 410, 320}, 200, 100, {10, 110, 210, 310, 10}, {100, 100, 100, 100, 100}, 16},
        {{0, 0, 5, 1}, 1, 1, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, 5},
    };
    for (const Case& c : cases)
    {
        std::vector<mapdoc::WmsTile> tiles = mapdoc::WmsTiles(c.region, c.maxWidth, c.maxHeight);
        EXPECT_EQ(tiles.size(), c.count);
        for (const mapdoc::WmsTile& tile : tiles)
        {
            EXPECT_GT(tile.width, 0);
            // Right and Bottom lie just past the last pixel, so a tile may touch them but not
            // cross them.
            EXPECT_LE(tile.x + tile.width, c.region.Right);
            EXPECT_LE(tile.y + tile.height, c.region.Bottom);
        }
        // Bounded by both lengths, so a list that is too short fails on the count above instead of
        // being read past its end.
        for (std::size_t i = 0; i < c.xs.size() && i < tiles.size(); ++i)
        {
            EXPECT_EQ(tiles[i].x, c.xs[i]) << i;
            EXPECT_EQ(tiles[i].width, c.widths[i]) << i;
        }
    }
}

TEST(WmsTiles, VersionChoosesCrsOrSrsAndValuesAreEncoded)
{
    auto layer = kernel::MakeElement<Tgis_WMSLayer>();
    layer->SetURL("http://example.invalid/wms");
    layer->SetLayers("a b&c");
    struct Case
    {
        const char* version;
        const char* key;
    };
    // Of these versions only 1.3.0 gives "crs"; an empty or unreadable version falls back to
    // "srs".
    for (const Case& c : {Case{"1.3.0", "crs"}, Case{"1.1.1", "srs"}, Case{"", "srs"}, Case{"1.x", "srs"}})
    {
        layer->SetVersion(c.version);
        const std::string request = mapdoc::WmsRequest(*layer, {-700750.25, -1100400, -700000.5, -1099600}, 750, 800);
        EXPECT_NE(request.find(std::string("&") + c.key + "=EPSG:102067&"), std::string::npos) << request;
    }
    layer->SetVersion("1.3.0");
    // Pins the order of the parameters and the number format: whole coordinates have no decimals,
    // while the space and "&" in the layer name become %20 and %26 so that they cannot split the
    // query.
    EXPECT_EQ(mapdoc::WmsRequest(*layer, {-700750.25, -1100400, -700000.5, -1099600}, 750, 800),
              "http://example.invalid/wms?service=wms&version=1.3.0&request=Getmap&layers=a%20b%26c&styles=&"
              "crs=EPSG:102067&bbox=-700750.25,-1100400,-700000.5,-1099600&width=750&height=800&format=image/jpeg");
}

TEST(WmsTiles, LayerNamesThatLeaveTheStoreAreNoFileNames)
{
    // The layer name becomes the name of the picture file in the store. A dot or a blank inside it
    // is fine; an empty name, a dot name, a separator or a drive colon is not.
    for (const char* name : {"ortofoto", "ZM 10", "a.b"})
        EXPECT_TRUE(mapdoc::IsPlainFileName(name)) << name;
    for (const char* name : {"", "..", ".", "../x", "a/b", "C:x", "a\\b"})
        EXPECT_FALSE(mapdoc::IsPlainFileName(name)) << name;
}

TEST_F(Tgis_WMSLayerInterpret, IsRegisteredAndServesLayersOnly)
{
    EXPECT_NE(GetMevraClass("Tgis_WMSLayer"), nullptr);
    EXPECT_NE(GetMevraClass("Tgis_WMSLayerInterpret"), nullptr);
    EXPECT_TRUE(interpret->IsItsClass(Tgis_WMSLayer::StaticClass()));
    EXPECT_FALSE(interpret->IsItsClass(TOwnerEntity::StaticClass()));
    EXPECT_FALSE(interpret->QGoInside(layer.get()));
}

TEST_F(Tgis_WMSLayerInterpret, PageOf1500By800AsksForTwoTilesAndDrawsThem)
{
    Draw(1500, 800);
    const std::vector<std::string> requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "/wms?service=wms&version=1.3.0&request=Getmap&layers=GR_ORTFOTORGB&styles=&"
                           "crs=EPSG:102067&bbox=-700750.25,-1100400,-700000.25,-1099600&width=750&height=800&"
                           "format=image/jpeg");
    // The second tile starts at the x where the first one ended, and 750 pixels further are 750 m:
    // -700000.25 + 750 = -699250.25.
    EXPECT_EQ(Parameter(requests[1], "bbox"), "-700000.25,-1100400,-699250.25,-1099600");
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"wms ortofoto ...start ", "wms Done!!"}));
    EXPECT_TRUE(ProgressStarted());
    // Each picture is drawn at its tile's corner.
    EXPECT_GE(bitmap->GetImage().pixelColor(760, 10).red(), 250);
    EXPECT_LT(bitmap->GetImage().pixelColor(760, 10).green(), 30);
    // Column 760 is 10 pixels into the second tile, which starts at 750. Row 10 is inside the 40
    // rows of the picture, row 100 is below it, so the picture was not stretched over the tile.
    EXPECT_EQ(bitmap->GetImage().pixelColor(760, 100), QColor(255, 255, 255));
    EXPECT_TRUE(std::filesystem::exists(store / "ortofoto.jpg"));
}

TEST_F(Tgis_WMSLayerInterpret, OneTileOnScreenStartsNoProgressAndACzechLocaleKeepsTheFullStop)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because the next setlocale call may overwrite what the returned pointer
    // shows.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8");
    Draw(1000, 1000);
    // The locale belongs to the whole process, so it is restored before the first assertion that
    // could leave the test.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(stub.Requests().size(), 1u);
    EXPECT_EQ(Parameter(stub.Requests()[0], "bbox"), "-700500.25,-1100500,-699500.25,-1099500");
    EXPECT_FALSE(ProgressStarted());
}

TEST_F(Tgis_WMSLayerInterpret, WidePageOf2101GivesFourTilesTheLastCutTo523)
{
    layer->SetVersion("1.1.1");
    Draw(2101, 600);
    const std::vector<std::string> requests = stub.Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> widths;
    for (const std::string& request : requests)
        widths.push_back(Parameter(request, "width"));
    EXPECT_EQ(widths, (std::vector<std::string>{"526", "526", "526", "523"}));
    EXPECT_EQ(Parameter(requests[3], "srs"), "EPSG:102067");
    // The fourth tile starts at pixel 1578 and the page centre counts as pixel 1050, half of 2101
    // rounded down: -700000.25 + 1578 - 1050 = -699472.25.
    EXPECT_EQ(Parameter(requests[3], "bbox").substr(0, 12), "-699472.25,-");
}

TEST_F(Tgis_WMSLayerInterpret, FailuresEndTheLayerWithTheirStatusText)
{
    struct Case
    {
        const char* what;
        testsupport::HttpStub::Mode mode;
        std::string body;
        const char* status;
    };
    // The silent server must stay last, because its short time limits are not taken back between
    // cases. An answer that is too large ends with the same text as no connection; one that
    // arrives but is no picture has its own.
    const Case cases[] = {
        {"no picture", testsupport::HttpStub::Mode::Body, "<html>no map here</html>", "wms Soubor chybně uložen!!"},
        {"oversized", testsupport::HttpStub::Mode::Body, std::string(2 * 1024 * 1024, 'x'), "wms Chyba připojení!!"},
        {"no answer", testsupport::HttpStub::Mode::Silent, "", "wms Chyba připojení!!"},
    };
    for (const Case& c : cases)
    {
        mainTool->Clear();
        stub.Answer(c.mode, c.body);
        if (c.mode == testsupport::HttpStub::Mode::Silent)
            SilentServerLimits();
        // The stub keeps counting over the cases, so each one is measured by the difference: a
        // page of two tiles that fails on the first adds one request, not two.
        const std::size_t before = stub.Requests().size();
        Draw(1500, 800);
        EXPECT_EQ(stub.Requests().size(), before + 1) << c.what; // no further tile is asked for
        std::vector<std::string> texts = StatusTexts();
        ASSERT_FALSE(texts.empty()) << c.what;
        EXPECT_EQ(texts.back(), c.status) << c.what;
        EXPECT_FALSE(std::filesystem::exists(store / "ortofoto.jpg.part")) << c.what;
    }
}

TEST_F(Tgis_WMSLayerInterpret, UnreachableServerShowsTheConnectionText)
{
    // A port that was free a moment ago: nothing listens there.
    int port = 0;
    {
        // The stub lives only in this block; leaving it frees the port, whose number is cut out of
        // its URL.
        testsupport::HttpStub closed;
        port = std::stoi(closed.Url("").substr(std::string("http://127.0.0.1:").size()));
    }
    layer->SetURL("http://127.0.0.1:" + std::to_string(port) + "/wms");
    Draw(1500, 800);
    EXPECT_EQ(StatusTexts().back(), "wms Chyba připojení!!");
    EXPECT_EQ(bitmap->GetImage().pixelColor(10, 10), QColor(255, 255, 255));
}

TEST_F(Tgis_WMSLayerInterpret, LayerNamedOutsideTheStoreIsRefusedWithoutARequest)
{
    // Joined to the store folder this name would give x.jpg beside the folder, which is where the
    // last check looks. The refusal leaves one protocol entry and one status text.
    layer->SetName("../x");
    Draw(100, 80);
    EXPECT_TRUE(stub.Requests().empty());
    EXPECT_EQ(mainTool->Protocol().size(), 1u);
    EXPECT_EQ(StatusTexts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(store.Path()).parent_path() / "x.jpg"));
}

} // namespace
