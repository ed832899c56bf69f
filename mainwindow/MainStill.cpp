// The main window's still-picture and print commands.
#include "mainwindow/MAIN.h"

#include "app/Common.h"
#include "app/Dlg.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "mainwindow/ListView.h"
#include "playback/VideoView.h"

namespace {

// Shows the numbered message through SDDlg when that dialog exists, and nothing otherwise.
void ShowMessageNumber(int number)
{
    if (SDDlg)
        SDDlg->ShowSDDlg(number);
}

} // namespace

void TMainForm::ImageScreenShotClick(TObject*)
{
    try {
        // Nothing is saved while PlayState is 2 or no recording is selected.
        if (!ImageScreenShot->Enabled() || PlayState == 2 || !HasSelectedRecording() || !PlayControl)
            return;
        UnicodeString name;
        ListControl->GetScreeshotFileName(name);
        if (!FLastPictureFolder.IsEmpty())
            SavePictureDialog1->InitialDir = FLastPictureFolder;
        SavePictureDialog1->Filter = u"jpg";
        SavePictureDialog1->DefaultExt = u".jpg";
        SavePictureDialog1->FileName = name;
        if (!SavePictureDialog1->Execute())
            return;
        const UnicodeString file = SavePictureDialog1->FileName;
        // The folder the user saved into, not the one the dialog opened in.
        FLastPictureFolder = ExtractFileDir(file);
        // Message 2 when SaveBMP reports success, 3 when it fails.
        ShowMessageNumber(PlayControl->SaveBMP(file, false) ? 2 : 3);
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImagePrintClick(TObject*)
{
    try {
        // Prints under the same suggested name as the screenshot, with no dialog; only a failure
        // shows a message (5).
        if (!IsDriveReady(ProgramDrive) || !ImagePrint->Enabled() || !HasSelectedRecording() || !PlayControl)
            return;
        UnicodeString name;
        ListControl->GetScreeshotFileName(name);
        if (!PlayControl->SaveBMP(name, true))
            ShowMessageNumber(5);
    } catch (Exception& e) {
        LogException(e);
    }
}
