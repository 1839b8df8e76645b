#pragma once

#include <string>
#include <string_view>

namespace Brackenfold::Engine {

class Log;

// Asks the desktop to show `address` in the web browser, without waiting for it.
//
// Only plain web addresses are passed on: the scheme is http:// or https:// (in any case), a host
// follows, and every byte is printable ASCII (no spaces, no control characters; a caller percent-encodes
// anything else). Anything else is refused with a warning and nothing is started.
//
// The address goes to `program` (found on PATH) as its one argument, through posix_spawnp: no shell ever
// sees it. `program` is "xdg-open" outside tests. Its standard input and output are /dev/null, its
// standard error is ours. Returns whether the program started; whether a browser then appears is up to
// it. The program is reaped by a detached thread that waits for that one process id, so it never lingers
// as a zombie and no other child's exit status is taken.
bool openWebPage(std::string_view address, Log& log, const std::string& program = "xdg-open");

} // namespace Brackenfold::Engine
