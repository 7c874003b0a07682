#pragma once
// Window-message ids: the numbered contract between native senders and the windows and scripts
// that handle them (delivered through ZRUIWindow's sendMsg, Msg and PushMsg with two words and a
// pointer). Scripts rely on every value; the words each sender passes are its own business.

#include <cstdint>

enum WindowMessage : uint32_t {
    // Update screen (Msg on the update screen unless noted).
    WM_SDK_INIT_FINISHED = 593,         // show the dialog for the stored initialisation code
    WM_ASK_DOWNLOAD_NEW_VERSION = 594,  // text asking to download the new version
    WM_SDK_VERSION_CHECKED = 595,       // dialog for the stored check code
    WM_UNPACK_PROGRESS = 596,           // first-run unpacking progress (Msg on the current window)
    WM_DOWNLOAD_PROGRESS = 597,         // download progress of the update packages changed
    WM_NO_EFFECT = 598,                 // no effect
    WM_NEWER_APP_VERSION = 599,         // a newer app version exists: text and confirm dialog
    WM_CONFIRM_CODE_8 = 600,            // confirm dialog with code 8
    WM_UPDATE_OVER = 601,               // the update is over: bar to 100

    // Server list and account (sendMsg on the current window).
    WM_SERVER_LIST_REPLY = 775,         // a: 1 stored, 0 failed
    WM_SERVER_STATE_REPLY = 776,        // a: result
    WM_USER_SERVER_INFO = 777,          // a: 1 or result, b: count
    WM_RETRY_UPDATE_CHECK = 784,        // retry the update check on the next update (Msg)
    WM_SDK_LOGOUT_FINISHED = 1862,      // a: result

    // Tutorial (sendMsg on the current window).
    WM_GUIDE_STATE_CHANGED = 1875,      // a: 327680
    WM_GUIDE_GROUP_FINISHED = 1876,     // a: group (sent by the tutorial data, not in the id index)
    WM_GUIDE_GROUP_OPENED = 1877,       // a: 327680
    WM_GUIDE_CLOSE_GROUP_WINDOW = 1879, // a: group number

    // Development tools and application state (sendMsg on the current window).
    WM_DEV_SHOW_F1 = 3587,
    WM_APP_BACKGROUND = 3602,           // a: 327680
    WM_APP_FOREGROUND = 3603,           // a: 327680
    WM_SLOW_MOTION_START = 3606,
    WM_SLOW_MOTION_END = 3607,
    WM_LEVEL_END = 3621,                // a: 327680; the battle result is ready
    WM_STORY_START = 3664,              // a: story id, b: number

    // Script-level messages: the main window relays 4097 to 4351 and 4356 as three numbers.
    WM_SCRIPT_FIRST = 4097,
    WM_SCRIPT_LAST = 4351,
    WM_REQUEST_WAITING = 4353,          // a: command, b: parameter
    WM_REPLY_ARRIVED = 4354,            // a: command, b: parameter
    WM_WAITING_LIST = 4355,             // relayed to scripts as a table
    WM_SCRIPT_EXTRA = 4356,
    WM_RELAY_IGNORED_1 = 4357,          // ignored by the main window's relay
    WM_RELAY_IGNORED_2 = 4358,

    // Account client and publisher SDK (PushMsg on the current window unless noted).
    WM_ACCOUNT_SHOW_LOGIN = 8945,       // a: 1
    WM_ACCOUNT_SUCCEEDED = 8946,        // a: 0, 1 or 327680; b: 0 or 1
    WM_SDK_LOGIN_FINISHED = 8947,       // a: result code
    WM_SMS_CODE_ANSWERED = 8949,
    WM_PHONE_CHECK_ANSWERED = 8950,
    WM_AUTHORISATION_ANSWERED = 8951,   // a: 0 granted, 1 refused
    WM_BIND_PHONE_ANSWERED = 8952,
    WM_SERVER_CLOCK_SET = 8953,         // sendMsg
    WM_PAYMENT_FINISHED = 12448,        // sendMsg, a: result
    WM_EMAIL_BOUND = 12637,             // a: 1
    WM_ACCOUNT_BOUND = 12638,           // a: 1
    WM_SHARE_DONE = 12656,              // a: 1
};

// Whether the id is one of the script-level messages the main window relays as three numbers.
inline bool IsScriptWindowMessage(uint32_t id)
{
    return (id >= WM_SCRIPT_FIRST && id <= WM_SCRIPT_LAST) || id == WM_SCRIPT_EXTRA;
}
