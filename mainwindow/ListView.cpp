/*
 * Builds the recording list pane as a borderless form holding a report view with check boxes. Each
 * row stands for one record of FFileList and carries that record's index as the text of its last,
 * hidden column. ListRefresh scans a folder through Scan, sorts the records and hands them to
 * ShowFileList, which rebuilds the rows and makes one of them current. SelectCurrentRow, the
 * select handler and the next and previous moves keep FCurrentRow and the played pictures in step,
 * then call PlaySelListFiles to open the current recording in PlayControl. FRunning keeps long
 * operations from nesting: a scan asked for meanwhile is kept in FPendingFolder and runs once the
 * running one ends. The main window reaches the pane through ListControl and calls Edit2Change and
 * ImageFolderClick when its path changes.
 */
#include "mainwindow/ListView.h"

#include "app/Globals.h"
#include "app/Log.h"
#include "app/ProgBar.h"
#include "mainwindow/MAIN.h"
#include "platform/win/Files.h"
#include "platform/win/MessageWindow.h"
#include "platform/win/Messages.h"
#include "playback/VideoView.h"

// The destructor resets this to null when it points at the pane being destroyed, so the main
// window tests it before every call.
TListControl* ListControl = nullptr;

namespace {

// Every picture is filled with this colour first, so its bottom left pixel, which the masked image
// list takes as transparent, has it.
constexpr TColor kTransparent = clFuchsia;
// A private message posted once to FInitLook, so the init timer's first look runs as soon as the
// message loop starts.
constexpr win::UINT kInitLookMessage = win::WM_USER + 1;

// The five 16 x 16 pictures: 0 event (red exclamation sign), 1 played
// (green tick), 2 play symbol, 3 down arrow, 4 event-only header (stacked
// lines). The bottom left pixel is the transparent colour.
TBitmap Picture(int index)
{
    TBitmap b(16, 16);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = kTransparent;
    c.FillRect(TRect(0, 0, 16, 16));
    switch (index) {
    case 0: // a red triangle with a white exclamation mark
        for (int y = 1; y < 15; ++y) {
            // half grows with y: y = 1 gives 7 / 14 = 0 and a row from 7 to 9 (two pixels); y = 14
            // gives 98 / 14 = 7 and a row from 0 to 16 (the full width). This makes a triangle
            // with its point at the top.
            const int half = (y * 7) / 14;
            c.Brush.Color = clRed;
            c.FillRect(TRect(8 - half - 1, y, 8 + half + 1, y + 1));
        }
        c.Brush.Color = clWhite;
        // The stem of the mark and then its dot, both two pixels wide in columns 7 and 8, with a
        // one-pixel gap at row 11.
        c.FillRect(TRect(7, 5, 9, 11));
        c.FillRect(TRect(7, 12, 9, 14));
        break;
    case 1: // a green tick
        c.Pen.Color = clLime;
        // Each stroke is drawn twice, the second time one pixel lower, so the tick is two pixels
        // thick.
        for (int w = 0; w < 2; ++w) {
            c.MoveTo(2, 8 + w);
            c.LineTo(6, 12 + w);
            c.LineTo(14, 3 + w);
        }
        break;
    case 2: // a green disc with a white play triangle
        for (int y = 1; y < 15; ++y)
            for (int x = 1; x < 15; ++x)
                if ((x - 8) * (x - 8) + (y - 8) * (y - 8) <= 42)
                    c.SetPixel(x, y, clGreen);
        for (int x = 6; x < 12; ++x)
            for (int y = 5 + (x - 6) / 2; y <= 11 - (x - 6) / 2; ++y)
                c.SetPixel(x, y, clWhite);
        break;
    case 3: // a blue down arrow
        c.Brush.Color = clBlue;
        // The arrow's shaft: four pixels wide, rows 2 to 8.
        c.FillRect(TRect(6, 2, 10, 9));
        for (int y = 9; y < 15; ++y)
            c.FillRect(TRect(2 + (y - 9), y, 14 - (y - 9), y + 1));
        break;
    case 4: // stacked lines with a red mark: only event recordings
        c.Brush.Color = clWhite;
        // Three white bars, two pixels high each, at rows 3, 7 and 11.
        for (int y = 3; y < 14; y += 4)
            c.FillRect(TRect(2, y, 14, y + 2));
        c.Brush.Color = clRed;
        c.FillRect(TRect(0, 3, 2, 5));
        break;
    default:
        break;
    }
    return b;
}

// Disables the list view for the scope and enables it again on every way
// out. Disabled, it loses the keyboard, as on the platform: the keys that
// walk the list would stop after one step, so it takes the keyboard back
// when it had it and no other control took it meanwhile.
class ListViewDisabled {
public:
    // The focus is recorded before disabling, because disabling takes the keyboard away.
    explicit ListViewDisabled(TListView* view) : FView(view), FHadFocus(view->Focused()) { FView->SetEnabled(false); }
    ~ListViewDisabled()
    {
        FView->SetEnabled(true);
        // Exceptions from giving the focus back are swallowed, since a destructor must not throw
        // and this one may run while an exception unwinds.
        try {
            TCustomForm* form = GetParentForm(FView);
            if (FHadFocus && form && form->ActiveControl() == nullptr && FView->CanFocus())
                FView->SetFocus();
        } catch (Exception&) {
        }
    }
    ListViewDisabled(const ListViewDisabled&) = delete;
    ListViewDisabled& operator=(const ListViewDisabled&) = delete;

private:
    TListView* FView;
    bool FHadFocus;
};

// Empties the map trace and the graph, which belong to the recording the list is leaving. Does
// nothing before the main window exists.
void ClearPanes()
{
    if (MainForm) {
        MainForm->ClearMapTrace();
        MainForm->ClearGraph();
    }
}

} // namespace

TListControl::TListControl(TComponent* Owner) : TForm(Owner)
{
    SetName(u"ListControl");
    SetBorderStyle(bsNone);
    SetAlign(alLeft);
    SetColor(clBlack);

    ImageList1 = new TImageList(this);
    ImageList1->SetName(u"ImageList1");
    ImageList1->SetMasked(true);
    // Picture i is added as image index i, so kPictureEvent, kPicturePlayed and kPictureEventOnly
    // index these.
    for (int i = 0; i < 5; ++i)
        ImageList1->Add(Picture(i));

    ListView1 = new TListView(this);
    ListView1->SetName(u"ListView1");
    ListView1->SetParent(this);
    ListView1->SetAlign(alClient);
    ListView1->SetViewStyle(vsReport);
    ListView1->SetCheckboxes(true);
    ListView1->SetReadOnly(true);
    ListView1->SetRowSelect(true);
    ListView1->SetColor(clBlack);
    ListView1->Font()->SetName(u"ＭＳ Ｐゴシック");
    ListView1->Font()->SetHeight(-11);
    ListView1->Font()->SetColor(clWhite);
    ListView1->SetSmallImages(ImageList1);
    // One entry per column, in order: the first column (check box and caption), played, event,
    // date, then length, frame length and file_id, which start zero wide. file_id must stay at
    // index kColumnFileId, because RecordOfRow reads the record index from there.
    const struct {
        int width;
        int minWidth;
        TAlignment alignment;
    } columns[] = {{26, 0, taLeftJustify}, {18, 10, taLeftJustify}, {18, 10, taCenter},   {78, 50, taLeftJustify},
                   {0, 0, taLeftJustify},  {0, 0, taLeftJustify},   {0, 0, taLeftJustify}};
    for (const auto& c : columns) {
        TListColumn* column = ListView1->AddColumn();
        column->SetMinWidth(c.minWidth);
        column->SetWidth(c.width);
        column->SetAlignment(c.alignment);
    }
    ListView1->Column(kColumnEvent)->SetImageIndex(kPictureEvent);
    ListView1->Column(kColumnFileId)->SetCaption(u"file_id");
    // Click and double click share one handler, which only gives back a lost selection.
    ListView1->OnClick = [this](TObject* s) { ListView1Click(s); };
    ListView1->OnDblClick = [this](TObject* s) { ListView1Click(s); };
    ListView1->OnSelectItem = [this](TObject* s, TListItem* item, bool selected) {
        ListView1SelectItem(s, item, selected);
    };
    ListView1->OnColumnClick = [this](TObject* s, TListColumn* column) { ListView1ColumnClick(s, column); };

    TimerInit = new TTimer(this);
    TimerInit->SetName(u"TimerInit");
    // Looks every 100 ms until ViewingAllowed is non-zero; TimerInitTimer then stops the timer and
    // runs the first scan.
    TimerInit->SetInterval(100);
    TimerInit->OnTimer = [this](TObject* s) { TimerInitTimer(s); };
    TimerInit->SetEnabled(true);
    // The timer's first look comes as soon as the message loop runs, not
    // one interval later; while viewing is not allowed it goes on looking.
    FInitLook = std::make_unique<win::TMessageWindow>([this](win::TMessage& m) {
        // The Enabled test makes the posted look do nothing when a tick has already run the first
        // scan.
        if (m.Msg == kInitLookMessage && TimerInit->Enabled())
            TimerInitTimer(TimerInit);
    });
    win::PostMessage(FInitLook->Handle(), kInitLookMessage, 0, 0);

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };

    LogDebug("TListControl::TListControl() START");
    try {
        // The pane owns FFileList: the destructor clears it and then deletes it.
        FFileList = new TFileList();
        FFileList->OnStopped = PostVideoRepaint;
        FFolder = RecordingFolderOf(ProgramFolder);
        FCurrentRow = -1;
        // Docks into the main window's list panel when that exists; AdjustListLayout later gives
        // the pane the panel's size.
        if (MainForm && MainForm->PanelList)
            SetParent(MainForm->PanelList);
        FCheckAll = false;
        FEventOnlyNext = false;
        ListView1->Column(2)->SetCaption(u"イベント");
        ListView1->Column(3)->SetCaption(u"録画日時");
        ListView1->Column(4)->SetCaption(u"長さ");
        ListView1->Column(5)->SetCaption(u"フレーム長さ");
    } catch (Exception& e) {
        LogException(u"TListControl::TListControl", e);
    }
    SetVisible(true);
}

TListControl::~TListControl()
{
    try {
        // The records are cleared before the list object that holds them is deleted.
        ClearFileList(FFileList);
        delete FFileList;
        FFileList = nullptr;
        LogDebug("TListControl::~TListControl() END");
    } catch (Exception& e) {
        LogException(u"TListControl::~TListControl", e);
    }
    // Windows reach one another through the globals: a window gone is null.
    if (ListControl == this)
        ListControl = nullptr;
}

void TListControl::FormCreate(TObject*)
{
    try {
        // The path edit gets exactly FFolder, so if its change handler runs, Edit2Change finds the
        // text equal to FFolder and returns at once.
        if (MainForm)
            MainForm->EditPath->SetText(FFolder);
        ListView1->Items()->Clear();
        AdjustListLayout();
    } catch (Exception& e) {
        LogException(u"TListControl::FormCreate", e);
    }
}

void TListControl::FormShow(TObject*)
{
    if (ListView1->CanFocus())
        ListView1->SetFocus();
}

void TListControl::TimerInitTimer(TObject*)
{
    try {
        // Viewing not allowed yet: the timer stays on and looks again on its next tick.
        if (ViewingAllowed == 0)
            return;
        // Stopped before the scan, which lets messages through, so a tick during the scan cannot
        // start a second first scan.
        TimerInit->SetEnabled(false);
        if (MainForm)
            MainForm->EditPath->SetText(FFolder);
        ListView1->Items()->Clear();
        ListRefresh(FFolder);
    } catch (Exception& e) {
        LogException(u"TListControl::TimerInitTimer", e);
    }
}

void TListControl::Scan(const UnicodeString& folder)
{
    if (ProgForm) {
        ProgForm->ShowProgress(false);
        ProgForm->SetProgressTitle(AnsiString(u"読込み中...."));
    }
    // ScanFileCount grows during CreateList; afterwards it is reported as both the done count and
    // the total, which fills the bar before it hides.
    ScanFileCount = 0;
    ClearFileList(FFileList);
    FFileList->CreateList(folder, 2);
    if (ProgForm) {
        ProgForm->SetProgress(static_cast<int>(ScanFileCount), static_cast<int>(ScanFileCount), kProgressCountItems);
        ProgForm->HideProgress();
    }
    // Messages that are waiting are handled before the video repaint is posted.
    Application->ProcessMessages();
    Application->ProcessMessages();
    PostVideoRepaint();
}

void TListControl::ListRefresh(const UnicodeString& folder)
{
    if (FRunning != TListOperation::None) {
        // Runs when the running operation ends, in place of any request
        // before it.
        FPendingFolder = folder;
        FRescanPending = true;
        return;
    }
    // Marked before anything else, so a call coming in through the message handling inside Scan
    // only records its folder.
    FRunning = TListOperation::Scan;
    // Clears the running mark and any request still waiting on every way out, an exception
    // included; a request left behind by an abort is dropped.
    struct ScanGuard {
        TListControl* self;
        ~ScanGuard()
        {
            self->FRunning = TListOperation::None;
            self->FRescanPending = false;
        }
    } guard{this};
    try {
        UnicodeString next = folder;
        // Example: a refresh of folder A runs; meanwhile the path changes to B and then to C.
        // FPendingFolder ends as C, so one more pass scans C, and B is never scanned.
        for (;;) {
            FRescanPending = false;
            Scan(next);
            // A close of the main window stops the scan and drops what waits.
            const bool stopped = ProgForm && ProgForm->FAbort;
            if (!FRescanPending || stopped)
                break;
            next = FPendingFolder;
        }
        // ShowFileList flips this after building, so resetting it here makes the coming build the
        // all-recordings view.
        FEventOnlyNext = false;
        if (FFileList->Count() > 0) {
            // Sorted with CompareFindData before the rows are built; ShowFileList(0) then keeps
            // the row of record 0, so the first row is current.
            FFileList->Sort(CompareFindData);
            ShowFileList(0);
        } else {
            // No recordings: the play buttons go off and the player gets its dummy media instead
            // of a file.
            if (MainForm)
                MainForm->SetPlayButtonsEnabled(false);
            if (PlayControl)
                PlayControl->PrepareDummyMedia();
        }
        if (MainForm) {
            // The folder now shown also becomes the path edit's hint and text hint.
            MainForm->EditPath->SetHint(MainForm->EditPath->Text());
            MainForm->EditPath->SetTextHint(MainForm->EditPath->Text());
        }
    } catch (Exception& e) {
        LogException(u"TListControl::ListRefresh", e);
    }
}

void TListControl::AddRow(int recordIndex, int eventPicture)
{
    const TFindData* record = FFileList->Item(recordIndex);
    TListItem* item = ListView1->Items()->Add();
    // No picture in the first column; the played and event pictures go into sub-items.
    item->SetImageIndex(-1);
    // Played and event columns (pictures only), date, length, frame length,
    // the record's index: one block for the row's texts.
    const UnicodeString index = IntToStr(recordIndex);
    // Widen fills these locals, which stay alive until AddStrings has taken the texts.
    decltype(record->DateText)::Wide date;
    decltype(record->LengthText)::Wide length;
    // Six sub-items for columns 1 to 6. The record's index is the last one (sub-item kColumnFileId
    // - 1), where RecordOfRow reads it back.
    item->SubItems()->AddStrings(
        {u"", u"", record->DateText.Widen(date), record->LengthText.Widen(length), u"0", index.view()});
    // Sub-item 0 is the played column and sub-item 1 the event column; -1 leaves a column without
    // a picture.
    item->SetSubItemImages(0, record->PlayedImage);
    item->SetSubItemImages(1, eventPicture);
}

void TListControl::ShowFileList(int keepIndex)
{
    // Playback stops first, because the rows and what FCurrentRow points at are about to change.
    if (PlayControl)
        PlayControl->ImageStopClick(nullptr);
    ListView1->Items()->Clear();
    if (MainForm)
        MainForm->SetPlayButtonsEnabled(false);
    int newRow = 0;
    for (int i = 0; i < FFileList->Count(); ++i) {
        const TFindData* record = FFileList->Item(i);
        // Missing or deleted records get no row, so row numbers and record indices can differ; the
        // file_id column links them.
        if (record == nullptr || record->Deleted)
            continue;
        const bool event = IsEventRecording(record->FullPath);
        // In the event-only view, recordings that are not event recordings are skipped.
        if (FEventOnlyNext && !event)
            continue;
        AddRow(i, event ? kPictureEvent : -1);
        // keepIndex is a record index. It picks the row built from that record; if that record
        // gets no row, row 0 becomes current.
        if (i == keepIndex)
            newRow = ListView1->Items()->Count() - 1;
    }
    // The header picture shows which view the list is now in.
    ListView1->Column(kColumnEvent)->SetImageIndex(FEventOnlyNext ? kPictureEventOnly : kPictureEvent);
    if (ListView1->Items()->Count() == 0) {
        FCurrentRow = -1;
        if (PlayControl)
            PlayControl->PrepareDummyMedia();
        if (MainForm)
            win::PostMessage(MainForm->Handle(), WM_PLAY_STATE, 1, 0);
    } else {
        if (MainForm)
            MainForm->SetPlayButtonsEnabled(true);
        // A list that is not empty always gets a current row, which is then selected and played.
        FCurrentRow = newRow;
        SelectCurrentRow();
        ListView1->Refresh();
        PlaySelListFiles();
    }
    // Flipped after every build, so each call shows the other view. Example: the all view was
    // built with the flag false; the next click on the event column builds the event-only view.
    FEventOnlyNext = !FEventOnlyNext;
}

void TListControl::SelectCurrentRow()
{
    // FCurrentRow is already the new row, so the selection plays nothing.
    ListView1->SetItemIndex(FCurrentRow);
    // FCurrentRow must be a valid row here; Item is called on it without a range test.
    ListView1->Items()->Item(FCurrentRow)->SetSelected(true);
    // The current row's played column shows no picture; rows left earlier keep the played tick.
    SetPlayedIcon(FCurrentRow, -1);
    ListView1->Items()->Item(FCurrentRow)->MakeVisible(true);
}

void TListControl::SetPlayedIcon(int row, int picture)
{
    // Rows outside the list, including -1 for no current row, are ignored.
    if (row >= 0 && row < ListView1->Items()->Count())
        ListView1->Items()->Item(row)->SetSubItemImages(0, picture);
}

TFindData* TListControl::RecordOfRow(int row) const
{
    if (FFileList == nullptr || row < 0 || row >= ListView1->Items()->Count())
        return nullptr;
    const TListItem* item = ListView1->Items()->Item(row);
    // A row without the file_id sub-item gives null.
    if (item->SubItems()->Count() < kColumnFileId)
        return nullptr;
    // The file_id text is the record index; text that is not a number gives -1 and so null.
    const int index = StrToIntDef(item->SubItems()->Strings(kColumnFileId - 1), -1);
    if (index < 0 || index >= FFileList->Count())
        return nullptr;
    return FFileList->Item(index);
}

TFindData* TListControl::CurrentRecord() const
{
    // With no row selected there is no current record, even when FCurrentRow holds a row number.
    if (ListView1->Selected() == nullptr)
        return nullptr;
    return RecordOfRow(FCurrentRow);
}

bool TListControl::PlaySelListFiles()
{
    try {
        // No selection counts as success: there is nothing to play.
        if (ListView1->Selected() == nullptr)
            return true;
        TFindData* record = RecordOfRow(FCurrentRow);
        if (record == nullptr)
            return false;
        // The path is remembered and the record marked as played, so a later rebuild of the rows
        // shows its tick from PlayedImage.
        FCurrentPath = record->FullPath;
        record->PlayedImage = kPicturePlayed;
        // True only when a player exists and PlayFile reports success.
        return PlayControl != nullptr && PlayControl->PlayFile();
    } catch (Exception& e) {
        LogException(u"TListControl::PlaySelListFiles", e);
        return false;
    }
}

void TListControl::ListView1SelectItem(TObject*, TListItem*, bool Selected)
{
    try {
        const TListItem* selected = ListView1->Selected();
        // Ignores deselections and a reselection of the current row; this is also what keeps
        // SelectCurrentRow's own selection from starting a second play.
        if (!Selected || selected == nullptr || selected->Index() == FCurrentRow)
            return;
        // One opening at a time: the list takes no selection while it runs.
        const ListViewDisabled whileOpening(ListView1);
        // The row being left gets the played tick and the new row none.
        SetPlayedIcon(FCurrentRow, kPicturePlayed);
        FCurrentRow = selected->Index();
        SetPlayedIcon(FCurrentRow, -1);
        PlaySelListFiles();
    } catch (Exception& e) {
        LogException(u"TListControl::ListView1SelectItem", e);
    }
}

void TListControl::ListView1Click(TObject*)
{
    // A click beside the rows takes the selection away: give it back.
    if (ListView1->Selected() == nullptr && FCurrentRow >= 0 && FCurrentRow < ListView1->Items()->Count())
        ListView1->SetItemIndex(FCurrentRow);
}

void TListControl::PlayNextFile()
{
    try {
        const int count = ListView1->Items()->Count();
        if (ListView1->Selected() == nullptr || count == 0)
            return;
        SetPlayedIcon(FCurrentRow, kPicturePlayed);
        // Wraps forward: with 5 rows, row 4 goes to row 0, and -1 also goes to row 0.
        FCurrentRow = FCurrentRow >= 0 && FCurrentRow + 1 < count ? FCurrentRow + 1 : 0;
        SelectCurrentRow();
        // The list takes the focus so the arrow keys go on walking it from the new row.
        if (ListView1->CanFocus())
            ListView1->SetFocus();
        PlaySelListFiles();
    } catch (Exception& e) {
        LogException(u"TListControl::PlayNextFile", e);
    }
}

void TListControl::PlayPrevFile()
{
    try {
        const int count = ListView1->Items()->Count();
        if (ListView1->Selected() == nullptr || count == 0)
            return;
        SetPlayedIcon(FCurrentRow, kPicturePlayed);
        // Wraps backward: with 5 rows, row 0 or -1 goes to row 4, and row 3 goes to row 2.
        FCurrentRow = FCurrentRow > 0 && FCurrentRow <= count ? FCurrentRow - 1 : count - 1;
        SelectCurrentRow();
        if (ListView1->CanFocus())
            ListView1->SetFocus();
        PlaySelListFiles();
    } catch (Exception& e) {
        LogException(u"TListControl::PlayPrevFile", e);
    }
}

void TListControl::ListView1ColumnClick(TObject*, TListColumn* Column)
{
    try {
        if (Column == nullptr)
            return;
        // The first column's header ticks or unticks every row, switching between the two on each
        // click.
        if (Column->Index() == 0) {
            FCheckAll = !FCheckAll;
            for (int i = 0; i < ListView1->Items()->Count(); ++i) {
                ListView1->Items()->Item(i)->SetChecked(FCheckAll);
                ListView1->Items()->Item(i)->MakeVisible(true);
            }
        } else if (Column->Index() == kColumnEvent && FRunning == TListOperation::None) {
            // The current row's record index, so the same recording stays current in the other
            // view when it has a row there; otherwise record 0 is kept, which falls back to row 0.
            int keepIndex = 0;
            if (FCurrentRow >= 0 && ListView1->Items()->Count() > 0) {
                const TListItem* item =
                    FCurrentRow < ListView1->Items()->Count() ? ListView1->Items()->Item(FCurrentRow) : nullptr;
                if (item && item->SubItems()->Count() >= kColumnFileId)
                    keepIndex = StrToIntDef(item->SubItems()->Strings(kColumnFileId - 1), 0);
            }
            ShowFileList(keepIndex);
        }
    } catch (Exception& e) {
        LogException(u"TListControl::ListView1ColumnClick", e);
    }
}

void TListControl::Edit2Change()
{
    try {
        // Text equal to FFolder needs no refresh; this is how the pane's own writes to the edit
        // return early.
        if (MainForm == nullptr || MainForm->EditPath->Text() == FFolder)
            return;
        if (FRunning == TListOperation::Copy || FRunning == TListOperation::Delete) {
            // The rows stay as they are until the copy or delete has ended.
            FEditChangePending = true;
            return;
        }
        // Panes, rows and playback are cleared before FFolder changes, so nothing of the old
        // folder stays shown.
        ClearPanes();
        ListView1->Items()->Clear();
        if (PlayControl)
            PlayControl->ImageStopClick(nullptr);
        FFolder = MainForm->EditPath->Text();
        FCurrentRow = -1;
        // While a scan runs, the new folder goes on even if it is missing, so ListRefresh puts it
        // in place of the request that waits.
        if (FRunning == TListOperation::Scan || win::DirectoryExists(FFolder)) {
            ListRefresh(FFolder);
            if (ListView1->CanFocus())
                ListView1->SetFocus();
        } else {
            if (MainForm)
                MainForm->SetPlayButtonsEnabled(false);
            // A folder that does not exist: no records, play buttons off and dummy media.
            ClearFileList(FFileList);
            if (PlayControl)
                PlayControl->PrepareDummyMedia();
        }
    } catch (Exception& e) {
        LogException(u"TListControl::Edit2Change", e);
    }
}

void TListControl::ImageFolderClick()
{
    try {
        // Refused while a copy or delete runs, as the rows must stay as they are.
        if (FRunning == TListOperation::Copy || FRunning == TListOperation::Delete)
            return;
        UnicodeString folder = FFolder;
        // A cancelled dialog leaves everything unchanged.
        if (!SelectDirectory(u"再生するフォルダを選択", folder))
            return;
        FFolder = folder;
        ClearPanes();
        ListView1->Items()->Clear();
        FCurrentRow = -1;
        // If the edit reports this change, Edit2Change finds FFolder already equal and returns, so
        // the folder is scanned only once, below.
        if (MainForm)
            MainForm->EditPath->SetText(FFolder);
        if (PlayControl)
            PlayControl->ImageStopClick(nullptr);
        ListRefresh(FFolder);
        if (ListView1->CanFocus())
            ListView1->SetFocus();
    } catch (Exception& e) {
        LogException(u"TListControl::ImageFolderClick", e);
    }
}

void TListControl::SetListEnabled(bool enabled)
{
    if (MainForm) {
        MainForm->ImageFolderSel->SetEnabled(enabled);
        MainForm->EditPath->SetReadOnly(!enabled);
    }
}

void TListControl::AdjustListLayout()
{
    if (MainForm == nullptr || MainForm->PanelList == nullptr)
        return;
    SetWidth(MainForm->PanelList->Width());
    SetHeight(MainForm->PanelList->Height());
    // The date column fills the pane less room for the narrow columns: 42 pixels when the main
    // window's client width is up to 800, else 62. Example: a pane 300 wide in an 800-wide window
    // gives 258.
    ListView1->Column(kColumnDate)->SetWidth(MainForm->ClientWidth() <= 800 ? Width() - 42 : Width() - 62);
    // Length and frame length stay hidden at zero width.
    ListView1->Column(4)->SetWidth(0);
    ListView1->Column(5)->SetWidth(0);
}

void TListControl::GetScreeshotFileName(UnicodeString& name)
{
    try {
        const TFindData* record = CurrentRecord();
        // A date text shorter than 19 characters leaves name unchanged.
        if (record == nullptr || record->DateText.Length() < 19)
            return;
        const UnicodeString d = record->DateText;
        const UnicodeString file = RecordingFileName(record->FullPath);
        // Takes two characters each from positions 3, 6, 9, 12, 15 and 18 (counting from 1), so a
        // text laid out as YYYY-MM-DD hh:mm:ss gives YYMMDDhhmmss. The last four characters of the
        // file name, such as a dot and a three-letter extension, are dropped.
        name = d.SubString(3, 2) + d.SubString(6, 2) + d.SubString(9, 2) + d.SubString(12, 2) + d.SubString(15, 2) +
            d.SubString(18, 2) + u"_" + file.SubString(1, file.Length() - 4) + u".jpg";
    } catch (Exception& e) {
        LogException(u"TListControl::GetScreeshotFileName", e);
    }
}

void TListControl::PlayFileDeleted()
{
    try {
        const int count = ListView1->Items()->Count();
        // No rows left: nothing is current, the player gets dummy media and the play buttons go
        // off.
        if (count == 0) {
            FCurrentRow = -1;
            if (PlayControl)
                PlayControl->PrepareDummyMedia();
            if (MainForm)
                MainForm->SetPlayButtonsEnabled(false);
            return;
        }
        // A current row past the end of the shorter list falls back to the first row; otherwise
        // the same row number is kept and played.
        if (FCurrentRow < 0 || FCurrentRow >= count)
            FCurrentRow = 0;
        SelectCurrentRow();
        ListView1->Refresh();
        PlaySelListFiles();
    } catch (Exception& e) {
        LogException(u"TListControl::PlayFileDeleted", e);
    }
}
