/*
 * Checks how a tool holds a drawing device as a child element and passes the view scale through to
 * the projection of that device. A shared helper builds a device with a page and a view, and the
 * cases follow it through being set, replaced, freed and held by a second owner. The last case
 * runs the package initialisation and looks up the registered classes by name and by number.
 */
#include "device/TDeviceTool.h"
#include "device/DeviceErrors.h"
#include "device/DevicePackage.h"
#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
#include "device/T_Page.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

namespace {

/// A recording device with a page of 1000 × 800 pixels at 96 dpi showing (1000, 2000) at 1 : 5000.
TRecordingDevice* NewScreen()
{
    // The result is a raw pointer without an owner, so the caller has to give it to an owner or
    // free it.
    auto* device = kernel::NewElement<TRecordingDevice>();
    device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
    device->SetupPage(nullptr);
    return device;
}

} // namespace

TEST(TDeviceTool, KeepsItsDeviceAsAChild)
{
    auto tool = kernel::MakeElement<TDeviceTool>();
    EXPECT_EQ(tool->GetDevice(), nullptr);
    TRecordingDevice* device = NewScreen();
    tool->SetDevice(device);
    EXPECT_EQ(tool->GetDevice(), device);
    EXPECT_GE(tool->IndexOf(device), 0);
    EXPECT_TRUE(device->IsMyOwner(tool.get()));

    // The previous device is taken out, not freed: the caller takes it back.
    kernel::ElementPtr<TRecordingDevice> first(device);
    TRecordingDevice* second = NewScreen();
    tool->SetDevice(second);
    EXPECT_EQ(tool->GetDevice(), second);
    EXPECT_LT(tool->IndexOf(first.get()), 0);
    EXPECT_FALSE(first->IsMyOwner(tool.get()));

    // The device it has already is taken out and added again, so it goes last among the children.
    tool->AddElement(kernel::NewElement<TOwnerEntity>());
    // Guards the next check: if the device already stood last, setting it again would prove
    // nothing about the order.
    ASSERT_NE(tool->IndexOf(second), tool->GetLastIndex());
    tool->SetDevice(second);
    EXPECT_EQ(tool->IndexOf(second), tool->GetLastIndex());
    EXPECT_EQ(tool->GetDevice(), second);

    // Null is stored as null.
    tool->SetDevice(nullptr);
    EXPECT_EQ(tool->GetDevice(), nullptr);
    // Setting null took the device out of the tool, so no owner is left to free it.
    kernel::Free(second);
}

TEST(TDeviceTool, ADeviceThatDiesIsForgotten)
{
    auto tool = kernel::MakeElement<TDeviceTool>();
    TRecordingDevice* device = NewScreen();
    tool->SetDevice(device);
    kernel::Free(device); // leaves every owner as it dies
    EXPECT_EQ(tool->GetDevice(), nullptr);
    EXPECT_EQ(tool->GetDeviceScale(), 0.0);

    device = NewScreen();
    tool->SetDevice(device);
    // Freeing through the tool must clear the stored device just as a direct Free does.
    tool->FreeElement(device);
    EXPECT_EQ(tool->GetDevice(), nullptr);
}

TEST(TDeviceTool, DiesWithTheDevicesItAloneHolds)
{
    auto window = kernel::MakeElement<TOwnerEntity>();
    TRecordingDevice* shared = NewScreen();
    window->AddElement(shared);
    {
        // The inner scope ends the tool while the window still holds the device, so the tool may
        // drop its own hold but must not free it.
        auto tool = kernel::MakeElement<TDeviceTool>();
        tool->SetDevice(shared);
    }
    EXPECT_EQ(window->Get(0), shared); // still held by the window
    EXPECT_FALSE(shared->NoOwners());
}

TEST(TDeviceTool, ScaleIsTheDeviceProjectionScale)
{
    auto tool = kernel::MakeElement<TDeviceTool>();
    EXPECT_EQ(tool->GetDeviceScale(), 0.0);
    tool->SetDeviceScale(1000.0); // no device: nothing happens
    EXPECT_EQ(tool->GetPropertyStringByName("Scale"), "0");

    TRecordingDevice* device = NewScreen();
    tool->SetDevice(device);
    EXPECT_EQ(tool->GetDeviceScale(), 5000.0);
    // The factor is scale over resolution, so going from 5000 to 2500 takes it from about 1.3229
    // to 0.6615 metres per pixel.
    const double factor = device->GetProjection()->GetFactorX();
    tool->SetDeviceScale(2500.0);
    EXPECT_EQ(device->GetProjection()->GetScale(), 2500.0);
    EXPECT_DOUBLE_EQ(device->GetProjection()->GetFactorX(), factor / 2); // re-derived
    tool->SetPropertyStringByName("Scale", "10000");
    EXPECT_EQ(tool->GetDeviceScale(), 10000.0);

    // A page without resolution cannot derive the scale; the failure stays inside.
    auto page = kernel::MakeElement<T_Page>();
    EXPECT_THROW(device->GetProjection()->SetPage(page.get()), EZeroDivide);
    EXPECT_NO_THROW(tool->SetDeviceScale(500.0));
    // Locals die in reverse order, so the bare page goes before the tool and its device. The
    // projection gets the device's own page back first.
    device->GetProjection()->SetPage(device->GetPage());
}

TEST(TDeviceTool, EventPostersAreAbstract)
{
    auto tool = kernel::MakeElement<TDeviceTool>();
    // The base tool raises on both posters, so a tool that is to post events has to override them.
    EXPECT_THROW(tool->PostMouseEvent(67, tool.get(), 0, 0, 10, 20, 1), EAbstractError);
    EXPECT_THROW(tool->PostKeyEvent(66, tool.get(), 27, 0), EAbstractError);
}

TEST(DevicePackage, RegistersTheDeviceToolAndTheViewHistory)
{
    Device_Initialize();
    EXPECT_EQ(GetMevraClass("TDeviceTool"), &TDeviceTool::StaticClass());
    EXPECT_EQ(GetMevraClass("TProjectionInfo"), &TProjectionInfo::StaticClass());
    EXPECT_EQ(GetMevraClass("TProjectionInfoEntity"), &TProjectionInfoEntity::StaticClass());
    EXPECT_EQ(GetMevraClass("ProjectionInfoModel"), nullptr); // the registry keeps exact names
    EXPECT_EQ(GetMevraClass("TProjectionInfoModel"), &TProjectionInfoModel::StaticClass());
    TMevraClasses* registry = MevraClasses();
    const int page = registry->GetMevraClassByName("TPageProjection")->GetID();
    // Numbers follow the order of registration, so a class registered between these would shift
    // them and break the offsets.
    EXPECT_EQ(registry->GetMevraClassByName("TDeviceTool")->GetID(), page + 1);
    EXPECT_EQ(registry->GetMevraClassByName("TProjectionInfoModel")->GetID(), page + 4);

    // Creation accepts the name without its leading T, unlike the exact lookup above.
    kernel::ElementPtr<TElement> model(CreateElementByName("ProjectionInfoModel"));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->Is<TProjectionInfoModel>());
    kernel::ElementPtr<TElement> tool(CreateElementByName("TDeviceTool"));
    ASSERT_NE(tool, nullptr);
}
