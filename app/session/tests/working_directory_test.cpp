/*
 * Checks how ChooseWorkingDirectory picks the program's working folder. A current folder that has
 * a Config folder is used as it is and nothing else is touched. Otherwise the data folder is used,
 * and the installed .xml description files are copied into its Config folder and refreshed on
 * later starts when the installed copy is newer, while files the user added stay. If the data
 * folder cannot be made, the current folder is returned and the error is set.
 */
#include "session/settings/working_directory.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;
using camvoy::session::ChooseWorkingDirectory;

class WorkingDirectory : public ::testing::Test {
protected:
    fs::path Current() const { return m_root.Path() / "current"; }
    fs::path Data() const { return m_root.Path() / "data" / "camvoy"; }
    fs::path Installed() const { return m_root.Path() / "prefix" / "share" / "camvoy" / "Config"; }

    // Two .xml files and one .txt file are installed, to show that only description files are
    // copied.
    void SetUp() override
    {
        fs::create_directories(Current());
        WriteText(Installed() / "Selkana.xml", "<CameraType Name=\"SELKANA\"/>");
        WriteText(Installed() / "Pyral.xml", "<CameraType Name=\"PYRAL\"/>");
        WriteText(Installed() / "notes.txt", "not a description file");
    }

    fs::path Choose(std::error_code &error) const
    {
        return ChooseWorkingDirectory(Current(), Data(), Installed(), error);
    }

    TempFolder m_root;
};

TEST_F(WorkingDirectory, CurrentFolderWithConfigIsUsedAsItIs)
{
    fs::create_directories(Current() / "Config");
    std::error_code error;
    EXPECT_EQ(Choose(error), Current());
    EXPECT_FALSE(error);
    // The data folder is not even created when the current one qualifies.
    EXPECT_FALSE(fs::exists(Data()));
}

TEST_F(WorkingDirectory, OtherwiseTheDataFolderGetsTheInstalledDescriptions)
{
    // A file named Config does not count; only a folder does.
    WriteText(Current() / "Config", "a file, not a folder");
    std::error_code error;
    ASSERT_EQ(Choose(error), Data());
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(ReadText(Data() / "Config" / "Selkana.xml"), "<CameraType Name=\"SELKANA\"/>");
    EXPECT_TRUE(fs::exists(Data() / "Config" / "Pyral.xml"));
    EXPECT_FALSE(fs::exists(Data() / "Config" / "notes.txt"));
}

TEST_F(WorkingDirectory, LaterStartsRefreshOlderCopiesAndKeepTheUsersFiles)
{
    std::error_code error;
    ASSERT_EQ(Choose(error), Data());
    WriteText(Data() / "Config" / "Mine.xml", "<CameraType Name=\"DORVIK\"/>");
    // An upgrade installs a newer description.
    WriteText(Installed() / "Selkana.xml", "<CameraType Name=\"SELKANA\" Comment=\"v2\"/>");
    // The copy is dated an hour before the installed file so that it counts as older.
    fs::last_write_time(Data() / "Config" / "Selkana.xml",
        fs::last_write_time(Installed() / "Selkana.xml") - std::chrono::hours(1));

    ASSERT_EQ(Choose(error), Data());
    EXPECT_EQ(ReadText(Data() / "Config" / "Selkana.xml"),
        "<CameraType Name=\"SELKANA\" Comment=\"v2\"/>");
    EXPECT_TRUE(fs::exists(Data() / "Config" / "Mine.xml"));
}

TEST_F(WorkingDirectory, WithoutInstalledFilesTheDataFolderStillServes)
{
    std::error_code error;
    // Even with no installed folder, the data folder gets an empty Config folder and no error is
    // set.
    EXPECT_EQ(ChooseWorkingDirectory(Current(), Data(), m_root.Path() / "nowhere", error), Data());
    EXPECT_FALSE(error);
    EXPECT_TRUE(fs::is_directory(Data() / "Config"));
}

TEST_F(WorkingDirectory, AnUnusableDataFolderFallsBackToTheCurrentOne)
{
    // A file at "data" blocks the data folder, so the current folder comes back with the error
    // set.
    WriteText(m_root.Path() / "data", "a file where the data home should be");
    std::error_code error;
    EXPECT_EQ(Choose(error), Current());
    EXPECT_TRUE(error);
}
