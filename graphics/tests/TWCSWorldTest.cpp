/*
 * Tests which children a TWCSWorld holds, in what order and for how long: the palette at index 0,
 * the class registry at 1 and, once asked for, the library of coordinate systems at 2. The tests
 * share the global SystemColorPalette, which follows the world made last and becomes null when
 * that world dies. Each test therefore builds its worlds through NewWorld and checks pointers,
 * indexes and counts against them.
 */
#include "graphics/TWCSWorld.h"

#include "graphics/TColorPalette.h"
#include "graphics/TWCS.h"
#include "graphics/TessanPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Runs the package initialisation before each world, so a test does not depend on another having
// run first; repeated calls are allowed.
kernel::ElementPtr<TWCSWorld> NewWorld()
{
    Tessan_Initialize();
    return MakeElement<TWCSWorld>();
}

} // namespace

TEST(TWCSWorld, HoldsTheSystemPaletteAsItsFirstChild)
{
    auto world = NewWorld();
    ASSERT_NE(SystemColorPalette, nullptr);
    EXPECT_EQ(world->GetColorPalette(), SystemColorPalette);
    EXPECT_EQ(world->Get(0), SystemColorPalette);
    EXPECT_EQ(world->Get(1), MevraClasses()) << "then the Kernel world's registry";
    EXPECT_EQ(world->ElementsCount(), 2) << "no library before it is asked for";
    EXPECT_EQ(GetObjectPropByName(world.get(), "ColorPalette"), SystemColorPalette);

    ASSERT_EQ(SystemColorPalette->ElementsCount(), 16);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(SystemColorPalette->GetColor(i), OrigColorTab[i]);
        EXPECT_EQ(SystemColorPalette->Get(i)->GetName(), "Color " + std::to_string(i));
    }
    // Destroys the world at this point and not at the end of the scope, so that its effect on the
    // global can be checked.
    world.reset();
    EXPECT_EQ(SystemColorPalette, nullptr) << "the palette dies with its world";
}

TEST(TWCSWorld, MakesTheLibraryAndEachSystemOnce)
{
    auto world = NewWorld();
    TWCS* jtsk = world->GetIDWCS(1);
    ASSERT_NE(jtsk, nullptr);
    EXPECT_TRUE(jtsk->Is<TJTSK>());
    EXPECT_EQ(world->GetIDWCS(1), jtsk);

    TWCSLibrary* library = world->GetWCSLibrary();
    EXPECT_EQ(world->IndexOf(library), 2);
    EXPECT_EQ(library->ElementsCount(), 1);
    // An unknown ID gives null and adds nothing, so the library still holds one system.
    EXPECT_EQ(world->GetIDWCS(3), nullptr);
    EXPECT_EQ(library->ElementsCount(), 1);
    EXPECT_TRUE(world->GetIDWCS(2)->Is<TGauss_Kruger>());
    // Palette, registry and library: the two systems are children of the library and do not count
    // here.
    EXPECT_EQ(world->ElementsCount(), 3);
}

TEST(TWCSWorld, ReplacingTheLibraryFreesTheOldOne)
{
    auto world = NewWorld();
    world->GetIDWCS(1);
    // Null takes the library out of the world, which brings the count back to 2; the next
    // GetWCSLibrary makes a fresh one.
    world->SetWCSLibrary(nullptr);
    EXPECT_EQ(world->ElementsCount(), 2);
    EXPECT_EQ(world->GetWCSLibrary()->ElementsCount(), 0) << "a new library starts empty";

    auto* own = NewElement<TWCSLibrary>();
    own->GetWCSID(2);
    world->SetWCSLibrary(own);
    EXPECT_EQ(world->GetWCSLibrary(), own);
    EXPECT_GE(world->IndexOf(own), 0) << "held, so it dies with the world";
    EXPECT_TRUE(world->GetIDWCS(2)->Is<TGauss_Kruger>());
    // Setting the library already held must not free it first, or the world would keep a dangling
    // pointer.
    world->SetWCSLibrary(own);
    EXPECT_EQ(world->GetWCSLibrary(), own) << "setting the same library again keeps it";
}

TEST(TWCSWorld, AnotherPaletteJoinsTheEarlierOne)
{
    auto world = NewWorld();
    TColorPalette* system = world->GetColorPalette();
    auto* other = NewElement<TColorPalette>();
    world->SetColorPalette(other);
    EXPECT_EQ(world->GetColorPalette(), other);
    EXPECT_EQ(world->IndexOf(system), 0);
    // The new palette goes to the end and the first keeps index 0, so the current palette cannot
    // be found by position. Setting it twice must not add it twice, hence the count of 2 below.
    EXPECT_EQ(world->IndexOf(other), world->GetLastIndex());
    world->SetColorPalette(other);
    EXPECT_EQ(world->GetClassCount(TColorPalette::StaticClass()), 2);
}

// Two worlds are alive at once, but there is one system palette: making the second world leaves
// the first without any. When the second dies the global becomes null, although the first world
// still exists.
TEST(TWCSWorld, ANewWorldTakesThePaletteOfTheOldOne)
{
    auto first = NewWorld();
    auto second = NewWorld();
    EXPECT_EQ(second->GetColorPalette(), SystemColorPalette);
    EXPECT_EQ(first->GetColorPalette(), nullptr) << "its palette was freed for the new one";
    EXPECT_EQ(first->FindElementClass<TColorPalette>(), nullptr);
    second.reset();
    EXPECT_EQ(SystemColorPalette, nullptr);
}
