// What each of kestrel-host's commands takes: one CommandSpec a command,
// read by the one reader (host/command_line/reader.h). The functions that run
// them are in host/main.cpp; a command that turns its arguments into a
// request of its own does so beside its code (render: render_command.h).
#pragma once

#include "host/command_line/reader.h"

namespace kestrel::host::command_line {

extern const CommandSpec demo_command;
extern const CommandSpec list_command;
extern const CommandSpec run_command;
extern const CommandSpec render_command;
extern const CommandSpec sheet_command;
extern const CommandSpec serve_command;
extern const CommandSpec version_command;

}  // namespace kestrel::host::command_line
