//===- written_files_test.cpp - Files Tessaly writes: never through another user's link, never lost halfway ---===//
#include "tests/energystats/TessalyFixture.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/OtherUser.h"
#include "energystats/TForm_main.h"

#include "platform/kernel/TIniFile.h"
#include "platform/ui/graphics/TBitmap.h"
#include "platform/ui/printing/Printers.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WrittenFilesTest : public TessalyTest {
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        TPrinter::SetSystemPrinters(false);
        TPrinter::SetPrintToFile("");
        makeForms();
    }
    void TearDown() override
    {
        TPrinter::SetPrintToFile("");
        TPrinter::SetSystemPrinters(true);
        TessalyTest::TearDown();
    }

    /// The operator's Save answered with FileName; the text of the box it showed, if any.
    std::optional<std::string> save(const std::string& FileName)
    {
        const size_t before = boxes.Boxes().size();
        dialogs.Answer(true, FileName);
        Form_main->btn_saveToFileClick(nullptr);
        if (boxes.Boxes().size() == before)
            return std::nullopt;
        EXPECT_EQ(boxes.Boxes().back().Caption, "Error");
        return boxes.Boxes().back().Text;
    }

    uitest::DialogAnswerer dialogs;
};

/// A small file system of the test's own, so that a save can run out of room. It is mounted in a
/// mount namespace of its own, which a child process holds, and reached through that process's
/// root: however the test ends, the mount goes with the process.
class SmallFolder {
public:
    explicit SmallFolder(const std::string& Path)
    {
        fs::create_directory(Path);
        if (::geteuid() != 0) {
            why_ = "a small tmpfs needs root (mount)";
            return;
        }
        holder_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string> {
            "/usr/bin/unshare", "--mount", "/bin/sh", "-c",
            "mount -t tmpfs -o size=512k,mode=0700,nosuid,nodev tmpfs \"$0\" && echo mounted && exec cat >/dev/null",
            Path });
        std::string line;
        if (!holder_->tryReadLine(line) || line != "mounted") {
            why_ = "no tmpfs can be mounted in a mount namespace of the test's own (unshare --mount)";
            holder_.reset();
            return;
        }
        path_ = "/proc/" + std::to_string(holder_->pid()) + "/root" + Path;
    }
    ~SmallFolder()
    {
        if (holder_)
            holder_->finish();
    }
    /// The folder as this process reaches it.
    const std::string& path() const { return path_; }
    const std::string& whyNot() const { return why_; }

    /// Takes all the room but Free bytes with a file of its own, Name.
    void fill(const std::string& Name, off_t Free) const
    {
        const std::string path = path_ + "/" + Name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(65536, 'f');
        off_t size = 0;
        for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;)
            size += n;
        ASSERT_GT(size, Free);
        EXPECT_EQ(::ftruncate(fd, size - Free), 0);
        ::close(fd);
    }

private:
    std::unique_ptr<testsupport::ChildProcess> holder_; // in the namespace, until its input ends
    std::string path_;
    std::string why_;
};

} // namespace

TEST_F(WrittenFilesTest, AnotherUsersLinkNamedLikeAWrittenFileIsRefusedAndOwnLinksAreFollowed)
{
    if (const std::string why = testsupport::WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const std::string shared = dir.file("shared");
    testsupport::MakeSharedFolder(shared);
    const std::string secret = dir.file("secret");

    // Each writer answers what it said went wrong (the box of the operator's Save, the exception
    // of the others), nothing when the file was written; a picture only answers false.
    const struct {
        const char* name;
        bool named; // the refusal names the link
        std::function<std::optional<std::string>(const std::string&)> write;
    } writers[] = {
        { "report.pdf", true, [&](const std::string& File) { return save(File); } },
        { "printed.pdf", true,
          [&](const std::string& File) -> std::optional<std::string> {
              TPrinter::SetPrintToFile(File, 72);
              dialogs.Answer(true);
              try {
                  Form_main->btn_printClick(nullptr);
                  return std::nullopt;
              } catch (const Exception& E) {
                  return E.Message();
              }
          } },
        { "tessaly.png", false,
          [&](const std::string& File) -> std::optional<std::string> {
              if (Form_main->GetFormImage()->SavePictureFile(File))
                  return std::nullopt;
              return "false";
          } },
        { "Tessaly.INI", true,
          [&](const std::string& File) -> std::optional<std::string> {
              try {
                  TIniFile(File).WriteString("Main", "DataPath", "/data/");
                  return std::nullopt;
              } catch (const Exception& E) {
                  return E.Message();
              }
          } },
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const std::string link = shared + "/" + writer.name;
        testsupport::WriteFile(secret, "root's own bytes");
        ::chmod(secret.c_str(), 0600);
        testsupport::PlantLinkOfOtherUser(secret, link);
        const std::optional<std::string> refusal = writer.write(link);
        EXPECT_TRUE(refusal.has_value()) << "written through the link";
        if (refusal && writer.named) {
            EXPECT_NE(refusal->find("\"" + link + "\" is a symbolic link owned by another user"), std::string::npos)
                << *refusal;
        }
        EXPECT_EQ(testsupport::ReadFile(secret), "root's own bytes");
        EXPECT_EQ(fs::read_symlink(link), secret);
        EXPECT_EQ(testsupport::FolderEntries(shared), std::vector<std::string> { writer.name })
            << "nothing else is made";

        fs::remove(link);
        fs::create_symlink(secret, link);
        const std::optional<std::string> failure = writer.write(link);
        EXPECT_FALSE(failure.has_value()) << *failure;
        EXPECT_NE(testsupport::ReadFile(secret), "root's own bytes") << "an own link leads to its file";
        EXPECT_TRUE(fs::is_symlink(link));
        fs::remove(link);
    }
}

TEST_F(WrittenFilesTest, ASaveOrPrintThatRunsOutOfRoomLeavesTheEarlierFileAsItWas)
{
    SmallFolder folder(dir.file("small"));
    if (!folder.whyNot().empty())
        GTEST_SKIP() << folder.whyNot();
    const std::string report = folder.path() + "/report.pdf";
    const std::string printed = folder.path() + "/printed.pdf";
    const std::string earlier = "%PDF-1.3\r\n% the report saved before\r\n";
    testsupport::WriteFile(report, earlier);
    testsupport::WriteFile(printed, earlier);
    // Room for the start of a report, not for its fonts and pictures.
    folder.fill("filler", 16384);

    const std::optional<std::string> box = save(report);
    EXPECT_TRUE(box.has_value()) << "the report was saved";
    EXPECT_EQ(testsupport::ReadFile(report), earlier);

    TPrinter::SetPrintToFile(printed, 72);
    dialogs.Answer(true);
    EXPECT_THROW(Form_main->btn_printClick(nullptr), EPrinter) << "Qt's engine says nothing of a short write";
    EXPECT_EQ(testsupport::ReadFile(printed), earlier);
    EXPECT_EQ(testsupport::FolderEntries(folder.path()),
              (std::vector<std::string> { "filler", "printed.pdf", "report.pdf" }));
}

TEST_F(WrittenFilesTest, APrintToAFifoThatIsReadOrToACharacterDeviceGoesThereAndLeavesItWhatItWas)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device file needs root (mknod)";
    const std::string fifo = dir.file("printed.pdf"), null = dir.file("null.pdf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    // A reader that takes everything until the last writer goes; the test holds a writer of its
    // own until the print is over.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int holder = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
    std::string received;
    std::thread reading([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
            received.append(buffer, size_t(n));
    });
    for (const std::string& file : { fifo, null }) {
        TPrinter::SetPrintToFile(file, 72);
        dialogs.Answer(true);
        EXPECT_NO_THROW(Form_main->btn_printClick(nullptr)) << file;
    }
    ::close(holder);
    reading.join();
    ::close(reader);
    EXPECT_EQ(received.substr(0, 5), "%PDF-");
    EXPECT_NE(received.find("%%EOF", received.size() - 16), std::string::npos);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(null).type(), fs::file_type::character);
}
