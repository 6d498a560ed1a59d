// What each of kestrel-host's commands takes: one CommandSpec a command,
// read by the one reader (host/cli/reader.h), and the function that runs it,
// in its own file: host/cli/<command>_command.cpp turns the words read into
// the request of its library and runs it (missing_commands.cpp refuses what
// the Windows build has not). host_commands() lists them, for the program
// (host/cli/main.cpp), its manual page and its shell completion.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/cli/program.h"
#include "host/cli/reader.h"
#include "host/panel/panel_placing.h"

namespace kestrel::host::command_line {

extern const CommandSpec demo_command;
extern const CommandSpec list_command;
extern const CommandSpec run_command;
extern const CommandSpec render_command;
extern const CommandSpec sheet_command;
extern const CommandSpec serve_command;
extern const CommandSpec edit_command;
extern const CommandSpec version_command;

// Every command, in the order the usage lists them, and what the program's
// usage says after them.
std::span<const Command> host_commands();
extern const std::string_view program_notes;

// The version of kestrel-host: the project's.
std::string_view host_version();

int run_demo(const Arguments& arguments);
int run_list(const Arguments& arguments);
int run_run(const Arguments& arguments);
int run_render(const Arguments& arguments);
int run_sheet(const Arguments& arguments);
int run_serve(const Arguments& arguments);
int run_edit(const Arguments& arguments);
int run_version(const Arguments& arguments);

// The module a command's --module names, else the one built beside the program.
std::string module_path(const Arguments& arguments);

// The screen that --screen, --window and --all-windows say (render and
// serve), into `screen`; a problem with them, as a usage message.
std::optional<std::string> read_screen_options(const Arguments& arguments, PanelScreen& screen);

}  // namespace kestrel::host::command_line
