/*
 * Sets up a test world in which drive E: is a temporary card folder with Icon and DATA subfolders,
 * backed by a fresh application, test driver and log module, with the fault list and play globals
 * reset. Helpers write sample or header-only recordings below the card, create the main window and
 * its companion forms, and pump messages until the track loader is idle. Other helpers read the
 * list view back as text rows and the log back as its lines since setup. OperationSequence turns
 * events into posted marker messages, so Take returns them interleaved with the play control's
 * repaint posts in queue order. SetUp must run before any helper, and BuildWindows before those
 * that read windows.
 */
#include "ListFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/Dlg.h"
#include "app/Globals.h"
#include "app/ProgBar.h"
#include "codec/FfdshowInstall.h"
#include "mainwindow/MAIN.h"
#include "platform/media/Faults.h"
#include "platform/win/DriveTable.h"
#include "tests/support/LogLines.h"
#include "tools/asfwriter/SampleRecording.h"
#include "tracks/DataLoad.h"

namespace fs = std::filesystem;

namespace list_test {

void ListTest::SetUp()
{
    folder_ = std::make_unique<test_support::TempFolder>("list-test");
    card = folder_->Path() + "/card";
    fs::create_directories(card + "/Icon");
    fs::create_directories(card + "/DATA");
    // Maps E: to the card folder so paths such as E:\DATA resolve below the temporary folder;
    // TearDown forgets the mapping.
    win::DriveTable::Instance().SetDrive(u'E', card, true);
    ProgramFolder = u"E:\\";
    ProgramDrive = 'E';
    decoder_ = std::make_unique<test_support::DecoderCard>(card);
    win::SetScreen(win::SIZE{1920, 1080}, win::RECT{0, 0, 1920, 1040});
    application = std::make_unique<vcl::TApplication>();
    driver = std::make_unique<vcl::TestDriver>(*application);
    driver->OnFailure = [](const std::string& text) { ADD_FAILURE() << "driver: " << text; };
    log = std::make_unique<TMyLogModule>(nullptr);
    MyLogModule = log.get();
    // Lines logged before this count are left out of LogTexts, so each test sees only its own
    // lines.
    logStart_ = log->LineCount();
    // Faults and the play globals outlive a test, so they are reset here so one test's values
    // never reach the next.
    media::Faults::Clear();
    PlayState = 0;
    MediaDuration = 0;
    ViewingAllowed = 0;
}

void ListTest::TearDown()
{
    // Runs roughly in the reverse order of SetUp: forms are destroyed while the log, driver and
    // drive mapping still exist, and the temporary folder goes last.
    media::Faults::Clear();
    if (application)
        application->DestroyComponents();
    ViewingAllowed = 0;
    codec::detail::ResetInstallState();
    // The global pointer is cleared before the log object it points at is destroyed.
    MyLogModule = nullptr;
    log.reset();
    driver.reset();
    application.reset();
    decoder_.reset();
    win::DriveTable::Instance().Forget(u'E');
    win::ResetScreen();
    folder_.reset();
}

void ListTest::WriteRecording(const std::string& relative, int hour, int minute, int seconds)
{
    // Creates the parent folders, so a nested path such as DATA/SUB/f.asf can be written in one
    // call.
    fs::create_directories(fs::path(Host(relative)).parent_path());
    asfwriter::SampleOptions o;
    o.seconds = seconds;
    o.framesPerSecond = 5;
    o.width = 64;
    o.height = 48;
    o.distinctFrames = 2;
    o.hour = hour;
    o.minute = minute;
    asfwriter::WriteSampleRecording(Host(relative), o);
}

void ListTest::WriteHeaderOnly(const std::string& relative, std::uint64_t creation, std::uint64_t duration)
{
    fs::create_directories(fs::path(Host(relative)).parent_path());
    asfwriter::FileOptions o;
    o.creationTime = creation;
    o.playDuration = duration;
    // Clearing the video, audio and track options leaves a file carrying only the creation time
    // and play duration.
    o.video.reset();
    o.audio.reset();
    o.track.reset();
    asfwriter::AsfWriter writer(o, Host(relative));
    writer.Finish();
}

void ListTest::BuildWindows(bool viewingAllowed)
{
    // Set before the forms are created, so the value is already in place while they are built.
    ViewingAllowed = viewingAllowed ? 1 : 0;
    Application->CreateForm(MainForm);
    MainForm->SetBounds(0, 0, 1024, 700);
    MainForm->PanelList->SetBounds(0, 0, 240, 300);
    MainForm->Show();

    editPath = MainForm->EditPath;
    folderButton = MainForm->ImageFolderSel;
    seekThumb = MainForm->ImageTrack;
    playButton = MainForm->ImagePlay;
    timeLabel = MainForm->LabelPlayTime;

    Application->CreateForm(SDDlg);
    Application->CreateForm(ProgForm);
    Application->CreateForm(PlayControl);
    Application->CreateForm(ListControl);
}

void ListTest::StartUp() { driver->Advance(100); }

void ListTest::WaitForTracks()
{
    // Polls at most 5000 times with a 1 ms sleep, about five seconds, pumping each round so the
    // loader's results are delivered.
    for (int i = 0; i < 5000 && PlayControl->GInfoLoader->Busy(); ++i) {
        driver->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(PlayControl->GInfoLoader->Busy()) << "the track load did not answer";
    // One last pump delivers what was posted as the loader finished.
    driver->Pump();
}

std::vector<std::string> ListTest::Rows() const
{
    std::vector<std::string> out;
    TListView* view = ListControl->ListView1;
    for (int i = 0; i < view->Items()->Count(); ++i) {
        const TListItem* item = view->Items()->Item(i);
        const TFindData* record = ListControl->RecordOfRow(i);
        // Each row joins sub-items 2 and 3, then the played and event markers from the first two
        // sub-item images, then the file name when the row has a record, e.g.
        // text2|text3|-|event|name.
        std::string row = rtl::ToUtf8(item->SubItems()->Strings(2)) + "|" + rtl::ToUtf8(item->SubItems()->Strings(3));
        row += item->SubItemImages(0) == kPicturePlayed ? "|played" : "|-";
        row += item->SubItemImages(1) == kPictureEvent ? "|event" : "|-";
        if (record)
            row.append("|").append(rtl::ToUtf8(RecordingFileName(record->FullPath)));
        out.push_back(row);
    }
    return out;
}

std::vector<std::string> ListTest::LogTexts() const { return test_support::LogLineTexts(*log, logStart_); }

int ListTest::Logged(const std::string& text) const
{
    int n = 0;
    for (const std::string& t : LogTexts())
        n += t == text ? 1 : 0;
    return n;
}

namespace {

// The markers' number: beside WM_VIDEO_REPAINT, so one filtered take keeps
// both in their order.
constexpr win::UINT kMarker = WM_VIDEO_REPAINT + 1;

} // namespace

// Installed last (its member comes last): the markers' window is there first.
OperationSequence::OperationSequence()
    : markers_(std::make_unique<win::TMessageWindow>([this](win::TMessage& m) {
          // A marker that a loop let through is still in its place.
          if (m.Msg == kMarker)
              seen_.push_back(texts_.at(static_cast<std::size_t>(m.LParam)));
      })),
      selectedPath_(ListControl ? ListControl->FCurrentPath : UnicodeString())
{
}

OperationSequence::~OperationSequence() = default;

void OperationSequence::Mark(const std::string& event)
{
    texts_.push_back(event);
    // LParam carries the text's index in texts_, which keeps every text so the handler or Take can
    // look it up whenever the message arrives.
    win::PostMessage(markers_->Handle(), kMarker, 0, static_cast<win::LPARAM>(texts_.size() - 1));
}

void OperationSequence::FormShowing(vcl::TCustomForm& form, bool showing)
{
    if (&form == ProgForm && !showing)
        Mark("hide");
}

void OperationSequence::Invalidated(vcl::TControl&)
{
    const TListItem* item = ListControl ? ListControl->ListView1->Selected() : nullptr;
    const TFindData* record = item ? ListControl->RecordOfRow(item->Index()) : nullptr;
    // Marks a selection only when its path differs from the last one seen, so repeated repaints of
    // one selection add nothing.
    if (record && record->FullPath != selectedPath_) {
        selectedPath_ = record->FullPath;
        Mark("select " + rtl::ToUtf8(RecordingFileName(selectedPath_)));
    }
    // stopWhen_ is cleared before FAbort is set, so the stop fires only once.
    if (stopWhen_ && stopWhen_() && ProgForm) {
        stopWhen_ = nullptr;
        ProgForm->FAbort = 1;
    }
}

std::vector<std::string> OperationSequence::Take()
{
    win::MSG msg{};
    // The message range WM_VIDEO_REPAINT to kMarker takes both kinds in one pass, in queue order;
    // repaints aimed at other windows are removed and dropped.
    while (win::PeekMessage(&msg, nullptr, WM_VIDEO_REPAINT, kMarker, win::PM_REMOVE)) {
        if (msg.message == kMarker)
            seen_.push_back(texts_.at(static_cast<std::size_t>(msg.lParam)));
        else if (PlayControl && msg.hwnd == PlayControl->Handle())
            seen_.push_back("repaint");
    }
    // Returns everything seen so far and leaves seen_ empty for the next take.
    return std::exchange(seen_, {});
}

std::vector<win::WPARAM> ListTest::TakePlayStatePosts()
{
    std::vector<win::WPARAM> out;
    win::MSG msg{};
    // Removes only WM_PLAY_STATE posts to the main form and returns their wParams in posting
    // order.
    while (win::PeekMessage(&msg, MainForm->Handle(), WM_PLAY_STATE, WM_PLAY_STATE, win::PM_REMOVE))
        out.push_back(msg.wParam);
    return out;
}

} // namespace list_test
