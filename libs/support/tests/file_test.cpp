// UniqueFd, FileImage and AtomicFile over real files in a private temporary folder.
#include "camvoy/atomic_file.h"
#include "camvoy/errors.h"
#include "camvoy/file_image.h"
#include "camvoy/unique_fd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace camvoy::support;
namespace fs = std::filesystem;

namespace {

// Each test gets its own folder from mkdtemp, removed with all it holds afterwards, so Entries
// counts exactly what the test left behind.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "camvoy-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string &name) const { return (folder_ / name).string(); }
    static void Write(const std::string &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string &path)
    {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    size_t Entries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
    }

    fs::path folder_;
};

// F_GETFD fails on a number that is not open, which is how these tests see that a close happened.
bool IsOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST_F(Files, UniqueFdClosesExactlyOnceWhereverOwnershipGoes)
{
    UniqueFd first(::open(folder_.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = first.Get();
    ASSERT_TRUE(IsOpenDescriptor(fd));
    {
        UniqueFd moved(std::move(first));
        EXPECT_FALSE(first.IsValid());
        EXPECT_TRUE(IsOpenDescriptor(fd));
        UniqueFd target;
        target = std::move(moved);
        EXPECT_EQ(target.Get(), fd);
    }
    EXPECT_FALSE(IsOpenDescriptor(fd));
    UniqueFd other(::open(folder_.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(other.Close(), 0);
    EXPECT_FALSE(other.IsValid());
    EXPECT_EQ(other.Close(), 0); // nothing left to close
}

TEST_F(Files, FileImageReadsWholeFilesAndRefusesWhatIsNoFile)
{
    Write(PathOf("text"), "abc\n");
    Write(PathOf("empty"), "");
    struct Case {
        std::string path;
        uint32_t code;
        std::string text;
    };
    // The folder opens for reading but is not a regular file, so it is refused with access denied.
    for (const Case &c : {Case {PathOf("text"), 0, "abc\n"}, Case {PathOf("empty"), 0, ""},
             Case {PathOf("missing"), kErrorFileNotFound, ""},
             Case {folder_.string(), kErrorAccessDenied, ""}}) {
        SCOPED_TRACE(c.path);
        FileImage image;
        EXPECT_EQ(image.Open(c.path), c.code);
        EXPECT_EQ(image.IsOpen(), c.code == 0);
        // A failed Open leaves an empty image, so its text is "" and IsOpen is false.
        EXPECT_EQ(image.Text(), c.text);
    }
}

// A mapping of this file would raise SIGBUS on the first byte past the new end.
TEST_F(Files, FileImageSurvivesTheFileBeingShortenedAfterOpen)
{
    const std::string content(1 << 16, 'k');
    Write(PathOf("shrinks"), content);
    FileImage image;
    ASSERT_EQ(image.Open(PathOf("shrinks")), 0u);
    // Open copies the bytes, so shortening the file afterwards leaves the image whole.
    ASSERT_EQ(::truncate(PathOf("shrinks").c_str(), 0), 0);
    EXPECT_EQ(image.Text(), content);
}

// Another program shortens and restores the file while it is read, over and over: each load
// either gives the file's bytes at one of its sizes or the corrupt-file error, never a crash
// and never a short copy passed off as whole.
TEST_F(Files, FileImageReportsAFileShortenedWhileItIsRead)
{
    const size_t full = 1 << 20;
    const size_t half = full / 2;
    Write(PathOf("racing"), std::string(full, 'r'));
    const UniqueFd file(::open(PathOf("racing").c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(file);
    const int fd = file.Get();
    std::atomic<bool> stop {false};
    std::thread shortener([&] {
        while (!stop) {
            (void)::ftruncate(fd, static_cast<off_t>(half));
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            (void)::ftruncate(fd, static_cast<off_t>(full)); // the tail comes back as zeros
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    int shortened = 0;
    // The loop stops at the first corrupt report; 2000 loads give the race room to land during a
    // read.
    for (int i = 0; i < 2000 && shortened == 0; ++i) {
        FileImage image;
        const uint32_t code = image.Open(PathOf("racing"));
        if (code == kErrorFileCorrupt) {
            ++shortened;
            EXPECT_FALSE(image.IsOpen());
            continue;
        }
        ASSERT_EQ(code, 0u);
        // A load that ran while the size held still gives that size; the first half is 'r' in
        // both, and the restored tail may be zeros.
        ASSERT_TRUE(image.Size() == half || image.Size() == full) << image.Size();
        ASSERT_EQ(image.Text().substr(0, half), std::string(half, 'r'));
    }
    stop = true;
    shortener.join();
    EXPECT_GT(shortened, 0);
}

TEST_F(Files, AtomicFileReplacesTheFileALinkNamesAndKeepsItsMode)
{
    Write(PathOf("real.conf"), "old");
    ASSERT_EQ(::chmod(PathOf("real.conf").c_str(), 0640), 0);
    // The relative target "real.conf" is resolved against the link's folder, so the temporary is
    // made in folder_.
    fs::create_symlink("real.conf", PathOf("link.conf"));
    AtomicFile file;
    ASSERT_EQ(file.Create(PathOf("link.conf")), 0);
    EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), folder_);
    // "new" at offset 3 comes before "all" at 0, and the file still ends up "allnew".
    ASSERT_EQ(file.WriteAt(3, "new", 3), 0); // out of order, as a package writes its head
    ASSERT_EQ(file.WriteAt(0, "all", 3), 0);
    ASSERT_EQ(file.Finish(0600), 0);
    ASSERT_EQ(file.Replace(), 0);
    EXPECT_TRUE(fs::is_symlink(PathOf("link.conf")));
    EXPECT_EQ(Read(PathOf("real.conf")), "allnew");
    struct stat info { };
    ASSERT_EQ(::stat(PathOf("real.conf").c_str(), &info), 0);
    // The old file's 0640 wins over the 0600 asked for.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the link and the real file remain; the temporary became real.conf.
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(Files, AtomicFileGivesANewFileTheModeAskedLessTheUmask)
{
    // umask 027 clears group write and all bits for others: 0600 stays 0600, and 0666 becomes
    // 0640.
    const mode_t saved = ::umask(027);
    for (const auto &[asked, expected] : {std::pair {0600u, 0600u}, std::pair {0666u, 0640u}}) {
        const std::string target = PathOf("new" + std::to_string(asked));
        AtomicFile file;
        // The pattern's ".tmp" after the X's is kept as the suffix of the temporary name.
        ASSERT_EQ(file.Create(target, "~UdtXXXXXX.tmp"), 0);
        const std::string name = fs::path(file.TemporaryPath()).filename().string();
        EXPECT_TRUE(name.starts_with("~Udt") && name.ends_with(".tmp")) << name;
        ASSERT_EQ(file.Finish(asked), 0);
        ASSERT_EQ(file.Replace(), 0);
        struct stat info { };
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, expected) << std::oct << asked;
    }
    ::umask(saved);
}

TEST_F(Files, AtomicFileThatIsNotFinishedLeavesTheTargetAlone)
{
    Write(PathOf("target"), "old");
    {
        AtomicFile file;
        ASSERT_EQ(file.Create(PathOf("target")), 0);
        ASSERT_EQ(file.WriteAt(0, "half", 4), 0);
    }
    EXPECT_EQ(Read(PathOf("target")), "old");
    EXPECT_EQ(Entries(), 1u);

    // A finished file that cannot take the target's place stays whole beside it.
    fs::create_directory(PathOf("folder"));
    // rename cannot put a file in place of a folder, so this Replace fails.
    fs::create_directory(PathOf("folder/inside"));
    AtomicFile file;
    ASSERT_EQ(file.Create(PathOf("folder")), 0);
    ASSERT_EQ(file.WriteAt(0, "x", 1), 0);
    // The target exists but is no regular file, so the asked mode less the umask applies.
    ASSERT_EQ(file.Finish(0644), 0);
    EXPECT_NE(file.Replace(), 0);
    // After the failed Replace, the finished temporary can still be read under its own name.
    EXPECT_EQ(Read(file.TemporaryPath()), "x");
    file.Discard();
    // Discard removed the temporary; "target" and "folder" remain.
    EXPECT_EQ(Entries(), 2u);
}

} // namespace
