// What closes a modal window: the result ShowModal and the message boxes return, and that a
// button's click gives the form it sits on.
#pragma once

namespace vex {

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

}  // namespace vex
