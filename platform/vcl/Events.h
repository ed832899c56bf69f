// The framework's event handler types and the small enumerations that
// controls and forms share. Handlers are plain std::function values: bind a
// method with a lambda, `Button1->OnClick = [this](TObject* s) { Button1Click(s); };`.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/vcl/Object.h"
#include "platform/vcl/Set.h"

namespace vcl {

// The edit's MouseDown moves the caret only for mbLeft; other buttons go straight to the base
// class.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// One set mixes the modifier keys, the mouse buttons held down and ssDouble; the edit reads
// ssShift and ssCtrl for keys, ignores keys with ssAlt, and selects on a move only while ssLeft is
// in it.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

// Closing a form: what OnClose leaves in its Action.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
// Modal results are plain ints, so these named values and any other int share TModalResult; mrNone
// is zero.
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrClose = 8;
inline constexpr TModalResult mrAll = 12;

// These enumerations are unscoped, so code names their enumerators directly, as Label does with
// taCenter and taRightJustify.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The fixed int base lets the values be negative and lets any int be held in a TCursor.
enum TCursor : int { crDefault = 0, crArrow = -2, crHourGlass = -11, crHandPoint = -21 };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Virtual key codes the program and the driver use.
inline constexpr std::uint16_t VK_BACK = 0x08;
// Compared with the Key that KeyDown handlers receive; the edit also compares Key with 'A', 'C',
// 'V' and 'X', the codes of the uppercase letters.
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_MENU = 0x12;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21;
inline constexpr std::uint16_t VK_NEXT = 0x22;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
// The edit holds one line, so it treats Up as Left and Down as Right.
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
// Insert and Delete also carry clipboard combinations in the edit: Ctrl+Insert copies,
// Shift+Insert pastes and Shift+Delete cuts.
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_F1 = 0x70;
inline constexpr std::uint16_t VK_F4 = 0x73;

} // namespace vcl
