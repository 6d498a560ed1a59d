#include "host/cli/commands.h"

#include "host/core/module_file.h"
#include "host/core/text_file.h"

namespace kestrel::host::command_line {
namespace {

constexpr OptionSpec module_option{
    .name = "--module",
    .value = "MODULE",
    .needs = "a module file",
    .help = "the gauge module to load (default: the one built beside kestrel-host)"};

// The screen a panel is shown on, for render and serve alike.
constexpr OptionSpec screen_option{
    .name = "--screen",
    .value = "WxH",
    .needs = "the screen's size, as 1024x768",
    .help = "lays the windows out as the simulator does on a screen of that size"};
constexpr OptionSpec window_option{
    .name = "--window",
    .value = "WINDOW",
    .needs = "a window's ident, title, section or number",
    .help = "shows that window (a pop-up, a virtual-cockpit texture) whatever its visible= line",
    .repeats = true};
constexpr OptionSpec all_windows_option{
    .name = "--all-windows", .help = "lays every window and texture side by side, each named"};

constexpr OptionSpec demo_options[] = {
    {.name = "--out",
     .value = "DIR",
     .needs = "a folder",
     .help = "the folder written (default: kestrel-demo)"},
    module_option,
};

constexpr OptionSpec run_options[] = {
    module_option,
    {.name = "--audio",
     .value = "FILE.wav",
     .needs = "a file to write",
     .help = "writes the cockpit audio of the last file run as a WAVE file",
     .extension = ".wav",
     .written_as = "the audio is written as WAVE"},
    {.name = "--out",
     .value = "DIR",
     .needs = "a folder",
     .help = "the folder of the pictures of the scenarios' relative 'render' lines"},
};

constexpr OptionSpec render_options[] = {
    {.name = "-o",
     .alias = "--out",
     .other_alias = "--output",
     .value = "FILE.png",
     .needs = "the PNG file to write",
     .help = "the picture written",
     .required = true,
     .extension = ".png",
     .written_as = "the picture is written as PNG"},
    {.name = "--set",
     .value = "TOKEN=VALUE",
     .needs = "TOKEN=VALUE",
     .help = "sets a host variable before the update (TOKEN a number, a vocabulary name "
             "or NAME:INDEX)",
     .repeats = true,
     .name_equals_value = true},
    {.name = "--night", .help = "draws night lighting"},
    {.name = "--show-areas",
     .help = "outlines every click area with its cursor number and every "
             "tooltip group"},
    screen_option,
    window_option,
    all_windows_option,
    module_option,
};

constexpr OptionSpec sheet_options[] = {
    {.name = "--out",
     .value = "DIR",
     .needs = "a folder",
     .help = "the folder written (default: kestrel-sheet)"},
    {.name = "--night", .help = "draws the gauges by night"},
    module_option,
    {.name = "--jobs",
     .value = "N",
     .needs = "a number",
     .help = "draws N gauges at once, on N threads (default: one a core of the machine)"},
};

constexpr OptionSpec serve_options[] = {
    {.name = "--port",
     .value = "N",
     .needs = "a number",
     .help = "the port listened on (default 8018; 0 lets the system pick one)"},
    {.name = "--simulate", .help = "flies the simulated aircraft"},
    {.name = "--open", .help = "starts the browser on the page (xdg-open)"},
    {.name = "--address",
     .value = "ADDR",
     .needs = "an address",
     .help = "listens on ADDR instead of 127.0.0.1 (with a warning)"},
    {.name = "--new-token",
     .help = "makes a new access token: the address printed before no longer opens the page"},
    {.name = "--edit",
     .help = "lets the page lay out the panel and save it to PANEL (and PANEL.bak, once)"},
    screen_option,
    window_option,
    all_windows_option,
    module_option,
};

constexpr OptionSpec list_options[] = {module_option};

constexpr OptionSpec edit_options[] = {module_option};

constexpr OptionSpec version_options[] = {module_option};

}  // namespace

const CommandSpec demo_command{
    .name = "demo",
    .summary =
        "Flies the whole cockpit through examples/demo.scenario (carried inside\n"
        "the program), checking every caption on the gauges, and writes each\n"
        "scene's pictures, the cockpit audio, the event log and index.html into\n"
        "DIR (kestrel-demo). Exit status 1 when a caption does not hold.\n",
    .options = demo_options,
};

const CommandSpec list_command{
    .name = "list",
    .operands = "[MODULE]",
    .summary =
        "Lists the module's gauges, one a line: NUMBER NAME WIDTH_MM and whether\n"
        "the gauge has a gauge callback (yes or no). MODULE and --module MODULE\n"
        "name the module alike.\n",
    .options = list_options,
    .most_operands = 1,
    .extra_operand = "'list' takes at most one module",
};

const CommandSpec run_command{
    .name = "run",
    .operands = "FILE...",
    .summary =
        "Runs each scenario file on a freshly loaded module and prints 'FILE: ok'.\n"
        "Tokens, events and failure keys go by number or by vocabulary name.\n"
        "Stops at the first failing file with 'FILE:LINE: what failed'.\n"
        "The cockpit audio is mixed at 18 update cycles a second; --audio writes\n"
        "that of the last file run as a WAVE file. A 'render FILE' line in a\n"
        "scenario draws the gauges it placed into the PNG file FILE, a relative\n"
        "FILE inside DIR when --out is given.\n",
    .options = run_options,
    .least_operands = 1,
    .most_operands = static_cast<std::size_t>(-1),
    .missing_operand = "'run' needs at least one scenario file",
};

const CommandSpec render_command{
    .name = "render",
    .operands = "PANEL",
    .summary =
        "Draws one frame of a panel file: places its gauges, sets the values,\n"
        "runs one update and draws every visible window onto one picture.\n"
        "A malformed panel line is reported as 'FILE:LINE: what is wrong'; the\n"
        "picture is still written, with exit status 1. A line that is read but\n"
        "looks wrong is 'FILE:LINE: warning: ...' and leaves the status 0.\n",
    .options = render_options,
    .least_operands = 1,
    .most_operands = 1,
    .missing_operand = "'render' needs a panel file",
    .extra_operand = "'render' takes one panel file",
};

const CommandSpec sheet_command{
    .name = "sheet",
    .summary =
        "Writes the gauge reference into DIR (kestrel-sheet): DIR/index.html\n"
        "lists every gauge of the catalogue, and a page a gauge shows its\n"
        "states by day and night, what it reads and sends, its click areas,\n"
        "tooltips, failure keys and scales. Each state's caption is checked\n"
        "against what the gauge shows: exit status 1 when one does not hold.\n",
    .options = sheet_options,
};

const CommandSpec serve_command{
    .name = "serve",
    .operands = "PANEL",
    .summary =
        "The panel live in a browser: prints the page's address (on 127.0.0.1)\n"
        "with its access token and flies the panel at 18 update cycles a second\n"
        "until interrupted; the page reloads the panel when its file changes.\n"
        "The token is kept for the panel, so that a restart prints the same\n"
        "address, until --new-token.\n",
    .options = serve_options,
    .least_operands = 1,
    .most_operands = 1,
    .missing_operand = "'serve' needs a panel file",
    .extra_operand = "'serve' takes one panel file",
};

const CommandSpec edit_command{
    .name = "edit",
    .operands = "PANEL ACTION...",
    .summary =
        "Edits a panel file in place, each action in order, changing only the\n"
        "lines the actions are about (every other byte, comment and line ending\n"
        "stays), and saves it once. GAUGE is SECTION/KEY, as Window00/gauge01:\n"
        "  move GAUGE X,Y                 resize GAUGE W,H\n"
        "  add SECTION NAME X,Y[,W,H] [PARAMETERS]\n"
        "  remove GAUGE                   parameters GAUGE TEXT (\"\" removes it)\n"
        "  window SECTION KEY VALUE       (size_mm, position, visible, title, ...;\n"
        "                                 an empty VALUE removes the key's line)\n"
        "NAME is checked against the module's gauges, which is the one use of\n"
        "MODULE. Prints a line for each action done. An action that cannot be\n"
        "done changes nothing: 'FILE:LINE: what is wrong' and exit status 1.\n",
    .options = edit_options,
    .least_operands = 2,
    .most_operands = static_cast<std::size_t>(-1),
    .missing_operand = "'edit' needs a panel file and at least one action",
};

const CommandSpec version_command{
    .name = "version",
    .summary =
        "Shows the version of kestrel-host and the version resource of the\n"
        "module (its FILEVERSION and ProductVersion).\n",
    .options = version_options,
    .as_option = "--version",
    .as_short_option = "-V",
};

const std::string_view program_notes =
    "Without --module the module built beside kestrel-host is used (an installed\n"
    "kestrel-host's is in ../lib/kestrel-instruments/).\n";

namespace {

// The commands, in the order the usage lists them.
const Command command_table[] = {
    {&demo_command, run_demo},     {&list_command, run_list},       {&run_command, run_run},
    {&render_command, run_render}, {&sheet_command, run_sheet},     {&serve_command, run_serve},
    {&edit_command, run_edit},     {&version_command, run_version},
};

}  // namespace

std::span<const Command> host_commands() { return command_table; }

std::string module_path(const Arguments& arguments) {
    return arguments.value("--module").value_or(default_module_path());
}

std::optional<std::string> read_screen_options(const Arguments& arguments, PanelScreen& screen) {
    if (std::optional<std::string> size_text = arguments.value("--screen")) {
        auto size = read_screen_size(*size_text);
        if (!size)
            return "'--screen " + shown_text(*size_text) +
                   "' is not WxH (two whole numbers from 1 to 16384, as 1024x768)";
        screen.width = size->first;
        screen.height = size->second;
    }
    screen.windows = arguments.values("--window");
    screen.all_windows = arguments.has("--all-windows");
    return std::nullopt;
}

}  // namespace kestrel::host::command_line
