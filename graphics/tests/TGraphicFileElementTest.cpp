/*
 * Sets file names and folders on picture elements and checks how the two depend on each other. The
 * file name is the stored value; the path is read out of it, and setting the path rewrites the
 * name in place. Copies therefore need the file name alone to give the same path again.
 */
#include "graphics/TGraphicFileElement.h"

#include "PropertySupport.h"

#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

using kernel::MakeElement;

TEST(TGraphicFileElement, PathIsTheFolderPartOfTheFileName)
{
    struct Case
    {
        const char* fileName;
        const char* path;
    };
    // The path runs up to and including the last separator, slash or backslash. A bare name has
    // none, so its path is empty.
    const Case cases[] = {
        {"/home/lhp/mapy/les.bmp", "/home/lhp/mapy/"},
        {"C:\\LHP\\Obrázky\\porost.jpg", "C:\\LHP\\Obrázky\\"},
        {"les.bmp", ""},
        {"", ""},
    };
    // One element serves all rows, so the bare name in the third also shows that the folder of the
    // second does not linger.
    auto picture = MakeElement<TGraphicFileElement>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        picture->SetFileName(c.fileName);
        EXPECT_EQ(picture->GetFileName(), c.fileName);
        EXPECT_EQ(picture->GetPath(), c.path);
    }
}

TEST(TGraphicFileElement, SetPathMovesTheNameIntoTheFolder)
{
    struct Case
    {
        const char* fileName;
        const char* folder;
        const char* result;
    };
    // The old folder is cut off and a missing separator is added. An empty folder still gets one,
    // giving "/les.bmp", and an empty file name leaves just the folder, "/data/".
    const Case cases[] = {
        {"/data/old/les.bmp", "/data/new", "/data/new/les.bmp"},
        {"/data/old/les.bmp", "/data/new/", "/data/new/les.bmp"},
        {"C:\\LHP\\les.bmp", "D:\\Mapy\\", "D:\\Mapy\\les.bmp"},
        {"/data/old/les.bmp", "", "/les.bmp"},
        {"", "/data", "/data/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.fileName) + " into " + c.folder);
        auto picture = MakeElement<TBMPFileElement>();
        picture->SetFileName(c.fileName);
        picture->SetPath(c.folder);
        EXPECT_EQ(picture->GetFileName(), c.result);
    }
}

TEST(TGraphicFileElement, FileNameIsStoredAndPathIsNot)
{
    Tessan_Initialize();
    auto picture = MakeElement<TGraphicFileElement>();
    EXPECT_EQ(properties::StoredNamesAfter(*picture, "AbsRefY"), std::vector<std::string>{"FileName"});

    picture->SetPropertyStringByName("FileName", "/mapy/ortofoto.jpg");
    picture->SetPropertyStringByName("Path", "/archiv");
    // Setting Path has changed FileName: the folder is replaced, "ortofoto.jpg" stays, and Path
    // reads back with the slash that was not typed.
    EXPECT_EQ(picture->GetPropertyStringByName("FileName"), "/archiv/ortofoto.jpg");
    EXPECT_EQ(picture->GetPropertyStringByName("Path"), "/archiv/");
    picture->SetByDoubleRect({0, 0, 100, 50});

    // The class is found by its name without the leading T.
    kernel::ElementPtr<TElement> copied(CreateElementByName("BMPFileElement"));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->Is<TGraphicFileElement>());
    kernel::ElementPtr<TElement> copy(CreateElementCopy(picture.get()));
    auto* read = dynamic_cast<TGraphicFileElement*>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFileName(), "/archiv/ortofoto.jpg");
    EXPECT_EQ(read->GetWidth(), 100.0);
}
