// Files that are no regular files where the card or a user's folder should
// hold one (a FIFO, a device): every open of the layer refuses them at once
// with the failure of a file that cannot be opened, instead of blocking in
// open() or reading a device for ever.
#include "platform/media/AsfSource.h"
#include "platform/media/Vfw.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/PixelBuffer.h"
#include "platform/vcl/PngWriter.h"
#include "platform/win/CRuntimeFile.h"
#include "platform/win/DriveTable.h"
#include "platform/win/FileRegistryStore.h"
#include "platform/win/Files.h"
#include "platform/win/LastError.h"

#include "CardFolder.h"
#include "tests/support/FifoGuard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace {

using win_test::CardFolder;

// One way into the layer, named for the trace. `open` receives the card so that a case can write a
// file beside X or reach its host path.
struct Case {
    const char* name;
    std::function<void(const CardFolder&)> open; // opens K:\X and checks the refusal
};

// errno is cleared first, so the EACCES checked is the one this open set. A stream that did open
// is closed, so the next case finds X unused.
void ExpectCFileRefused(const char* mode)
{
    errno = 0;
    std::FILE* f = win::OpenCFileW(u"K:\\X", mode);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(errno, EACCES);
    if (f)
        std::fclose(f);
}

// Each case opens K:\X through a different part of the layer and checks that part's own refusal.
// Streams, string lists and settings writes throw; C files give EACCES; copies give
// ERROR_ACCESS_DENIED; the playback source gives an HRESULT; the picture writer returns false.
const Case kCases[] = {
    {"stream for reading",
     [](const CardFolder&) {
         EXPECT_THROW(rtl::TFileStream(u"K:\\X", rtl::fmOpenRead | rtl::fmShareDenyNone), rtl::EFOpenError);
     }},
    {"stream for writing",
     [](const CardFolder&) { EXPECT_THROW(rtl::TFileStream(u"K:\\X", rtl::fmOpenWrite), rtl::EFOpenError); }},
    {"stream created",
     [](const CardFolder&) { EXPECT_THROW(rtl::TFileStream(u"K:\\X", rtl::fmCreate), rtl::EFCreateError); }},
    {"string list",
     [](const CardFolder&) {
         rtl::TStringList lines;
         EXPECT_THROW(lines.LoadFromFile(u"K:\\X"), rtl::EFOpenError);
     }},
    {"settings read",
     [](const CardFolder&) {
         // A settings file that cannot be opened reads as an empty one: the default comes back and
         // no section exists.
         const rtl::TIniFile ini(u"K:\\X");
         EXPECT_EQ(ini.ReadString(u"SYSTEM", u"screen", u"4"), u"4");
         EXPECT_FALSE(ini.SectionExists(u"SYSTEM"));
     }},
    {"settings written",
     [](const CardFolder&) {
         rtl::TIniFile ini(u"K:\\X");
         EXPECT_THROW(ini.WriteString(u"SYSTEM", u"screen", u"2"), rtl::EIniFileException);
     }},
    {"C file rb", [](const CardFolder&) { ExpectCFileRefused("rb"); }},
    {"C file r+b", [](const CardFolder&) { ExpectCFileRefused("r+b"); }},
    {"C file wb", [](const CardFolder&) { ExpectCFileRefused("wb"); }},
    {"C file ab", [](const CardFolder&) { ExpectCFileRefused("ab"); }},
    {"copied from",
     [](const CardFolder&) {
         EXPECT_FALSE(win::CopyFileW(u"K:\\X", u"K:\\copy", 0));
         EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
     }},
    {"copied onto",
     [](const CardFolder& card) {
         // A real source is written so that only the destination is the non-regular file.
         card.WriteFile("source", "bytes");
         EXPECT_FALSE(win::CopyFileW(u"K:\\source", u"K:\\X", 0));
         EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
     }},
    {"recording for playback",
     [](const CardFolder&) {
         media::ComPtr<media::IBaseFilter> filter;
         EXPECT_EQ(media::detail::AsfSource::Open(u"K:\\X", filter), media::HRESULT_FILE_NOT_FOUND);
     }},
    {"still picture",
     [](const CardFolder& card) { EXPECT_FALSE(vcl::PngWriter::Save(vcl::PixelBuffer(2, 2), card.Root() + "/X")); }},
};

class NonRegularFiles : public ::testing::Test {
protected:
    // Drive K points at this test's card for the fixture's whole life and is forgotten in the
    // destructor, so no later test finds it mapped.
    NonRegularFiles() { win::DriveTable::Instance().SetDrive(u'K', card.Root()); }
    ~NonRegularFiles() override { win::DriveTable::Instance().Forget(u'K'); }

    std::string Host(const std::string& name) const { return card.Root() + "/" + name; }
    CardFolder card;
};

TEST_F(NonRegularFiles, AFifoIsRefusedWithoutWaitingForAPeer)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new FIFO is made for each case and removed after it, so every case meets the same
        // unopened FIFO under X.
        test_support::MakeFifo(Host("X"));
        {
            // The guard spans only the open and is gone before the FIFO is removed.
            test_support::FifoGuard guard({Host("X")});
            c.open(card);
            EXPECT_FALSE(guard.Released()) << "the open waited for the FIFO's other end";
        }
        std::filesystem::remove(Host("X"));
    }
}

TEST_F(NonRegularFiles, ADeviceIsRefused)
{
    // /dev/zero would read for ever; /dev/null would swallow every write.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(device) + ": " + c.name);
            // A symbolic link puts the device under the name X. Removing the link afterwards
            // leaves the device itself alone.
            std::filesystem::create_symlink(device, Host("X"));
            c.open(card);
            std::filesystem::remove(Host("X"));
        }
    }
}

// A FIFO in the hive's place is damage, set aside like a folder there; one
// in the lock's place keeps every change from being written.
TEST_F(NonRegularFiles, AHiveThatIsAFifoIsSetAsideAndALockThatIsOneRefusesChanges)
{
    for (const char* name : {"user.hive", "user.lock"}) {
        SCOPED_TRACE(name);
        // Recreated on each pass, because remove_all below deletes the whole folder.
        std::filesystem::create_directories(Host("reg"));
        test_support::MakeFifo(Host(std::string("reg/") + name));
        {
            test_support::FifoGuard guard({Host(std::string("reg/") + name)});
            win::FileRegistryStore store(Host("reg"));
            // A single edit that creates the key SOFTWARE in the user hive.
            win::RegistryEdit edit{win::RegistryEdit::Kind::CreateKey, {u"SOFTWARE"}, {}};
            if (std::string(name) == "user.hive") {
                win::RegistryKey root;
                // The FIFO hive reads as success with an empty root, and the edit and its flush
                // then succeed over it.
                EXPECT_TRUE(store.Read(win::RegistryHive::User, root));
                EXPECT_EQ(root, win::RegistryKey{});
                EXPECT_EQ(store.Apply(win::RegistryHive::User, edit), win::EditResult::Done);
                EXPECT_TRUE(store.Flush(win::RegistryHive::User));
                bool aside = false;
                // The FIFO has been renamed to a name starting with "user.hive.damaged-" and still
                // sits in the folder as a FIFO.
                for (const auto& entry : std::filesystem::directory_iterator(Host("reg")))
                    aside |= entry.is_fifo() && entry.path().filename().string().rfind("user.hive.damaged-", 0) == 0;
                EXPECT_TRUE(aside);
            } else {
                // With the lock a FIFO, the edit is still accepted in memory, but flushing it
                // fails.
                EXPECT_EQ(store.Apply(win::RegistryHive::User, edit), win::EditResult::Done);
                EXPECT_FALSE(store.Flush(win::RegistryHive::User));
            }
            EXPECT_FALSE(guard.Released()) << "the store waited for the FIFO's other end";
        }
        std::filesystem::remove_all(Host("reg"));
    }
}

} // namespace
