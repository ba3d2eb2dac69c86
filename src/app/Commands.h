#pragma once
// herdhauler's commands and options, as one table (see CommandLine.h).

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/WindowRun.h"

namespace app {

// What the options set; the table's rows write into it, so it must outlive the table.
struct Invocation {
    Options options;
    WindowRunOptions window;
    AutoplayOptions autoplay;
};

CommandLine herdhauler_command_line(Invocation& in);

}  // namespace app
