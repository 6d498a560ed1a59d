// Editing panel files: each edit changes the lines it is about and no other
// byte, in the file's encoding and line endings; a refusal names the file and
// the line and changes nothing; saving replaces the file whole or not at all.
#include "host/panel/panel_edit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/host_error.h"
#include "tests/panel/panel_testing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

namespace fs = std::filesystem;

// Windows-1252 (the é of line 1), CRLF but for one line of LF, blanks after a
// value, a key and a section the host does not know, gaps in the gauge
// numbers, a comment before a header and no ending on the last line.
const std::string panel =
    "// Kestrel test panel, caf\xe9 corner\r\n"                          // 1
    "; the simulator's own comment\r\n"                                  // 2
    "[Window Titles]\r\n"                                                // 3
    "Window00=Main panel\r\n"                                            // 4
    "\r\n"                                                               // 5
    "[Window00]\r\n"                                                     // 6
    "size_mm=640,480   // the main window\r\n"                           // 7
    "ident=MAIN_PANEL\r\n"                                               // 8
    "nomenu=1\r\n"                                                       // 9
    "Gauge01=Kestrel_Instr!Airspeed, 10, 20, 150, 150\r\n"               // 10
    "gauge03=Kestrel_Instr!Clock, 10,20 // left\r\n"                     // 11
    "gauge04=Kestrel_Instr!Registration, 5, 5, 150, , tF-AZBC r255\r\n"  // 12
    "frobnicate=yes\r\n"                                                 // 13
    "\r\n"                                                               // 14
    "[Fancy Section]\r\n"                                                // 15
    "gauge00=not a gauge\r\n"                                            // 16
    "\r\n"                                                               // 17
    "[Window01]\r\n"                                                     // 18
    "size_mm=200,100\n"                                                  // 19
    "visible=0  \r\n"                                                    // 20
    "\r\n"                                                               // 21
    "// The virtual cockpit's texture\r\n"                               // 22
    "[Vcockpit01]\r\n"                                                   // 23
    "size_mm=256,256\r\n"                                                // 24
    "gauge09=Kestrel_Instr!Take_Off_Placard_VC, 0, 0, 256";              // 25

// `text` with `from`, which it holds once, replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::vector<PanelEdit> edits(const std::vector<std::string>& words) { return read_edits(words); }

struct EditCase {
    const char* what;
    std::vector<std::string> words;
    std::string from, to;  // the one change the edit makes to the panel
    std::vector<std::string> added{};
};

TEST(PanelEdit, ChangesOnlyTheLinesAnEditIsAbout) {
    const EditCase cases[] = {
        {"a move sets X and Y alone",
         {"move", "Window00/Gauge01", "30,40"},
         "Airspeed, 10, 20, 150",
         "Airspeed, 30, 40, 150"},
        {"a gauge is named case-blind; a move keeps the blanks and the comment",
         {"move", "window00/GAUGE03", "1,2"},
         "Clock, 10,20 // left",
         "Clock, 1,2 // left"},
        {"a move keeps an empty H empty and the parameter text byte for byte",
         {"move", "Window00/gauge04", "7,8"},
         "Registration, 5, 5, 150, , tF",
         "Registration, 7, 8, 150, , tF"},
        {"a resize adds W and H after Y, the comment staying at the end",
         {"resize", "Window00/gauge03", "80,80"},
         "Clock, 10,20 // left",
         "Clock, 10,20, 80, 80 // left"},
        {"a resize fills an empty H",
         {"resize", "Window00/gauge04", "100,40"},
         "5, 5, 150, , tF",
         "5, 5, 100, 40, tF"},
        {"a resize of a sized gauge",
         {"resize", "Window00/Gauge01", "160,170"},
         "20, 150, 150\r",
         "20, 160, 170\r"},
        {"a parameter text replaced",
         {"parameters", "Window00/gauge04", "tN700MS"},
         ", , tF-AZBC r255\r",
         ", , tN700MS\r"},
        {"an empty text removes the parameter text, the W and H fields staying",
         {"parameters", "Window00/gauge04", ""},
         "150, , tF-AZBC r255\r\n",
         "150,\r\n"},
        {"a parameter text given to a line without one: empty W and H before it, the "
         "comment on a line of its own above",
         {"parameters", "Window00/gauge03", "t1"},
         "gauge03=Kestrel_Instr!Clock, 10,20 // left\r\n",
         "// left\r\ngauge03=Kestrel_Instr!Clock, 10,20, , , t1\r\n"},
        {"a text written in Windows-1252, the blanks around it dropped",
         {"parameters", "Window00/Gauge01", " tCafé "},
         "150, 150\r",
         "150, 150, tCaf\xe9\r"},
        {"a gauge added after the section's last gauge line, numbered after its highest",
         {"add", "Window00", "Altimeter", "1,2"},
         "r255\r\n",
         "r255\r\ngauge05=Kestrel_Instr!Altimeter, 1, 2\r\n",
         {"Window00/gauge05"}},
        {"a gauge added with a size and a parameter text",
         {"add", "Window00", "Registration", "1,2,100,40", "tX"},
         "r255\r\n",
         "r255\r\ngauge05=Kestrel_Instr!Registration, 1, 2, 100, 40, tX\r\n",
         {"Window00/gauge05"}},
        {"a section without gauges takes one after its last line, the blank line and the "
         "next section's comment staying before the next header",
         {"add", "Window01", "Clock", "3,4", "t1"},
         "visible=0  \r\n",
         "visible=0  \r\ngauge00=Kestrel_Instr!Clock, 3, 4, , , t1\r\n",
         {"Window01/gauge00"}},
        {"a gauge added after the last line, which has no ending: nor has the new one",
         {"add", "Vcockpit01", "Airspeed", "0,0"},
         "0, 0, 256",
         "0, 0, 256\r\ngauge10=Kestrel_Instr!Airspeed, 0, 0",
         {"Vcockpit01/gauge10"}},
        {"a gauge removed with its line ending",
         {"remove", "Window00/gauge03"},
         "gauge03=Kestrel_Instr!Clock, 10,20 // left\r\n",
         ""},
        {"the last line removed takes the ending before it: still no final one",
         {"remove", "Vcockpit01/gauge09"},
         "256,256\r\ngauge09=Kestrel_Instr!Take_Off_Placard_VC, 0, 0, 256",
         "256,256"},
        {"a window key set keeps its blanks and comment",
         {"window", "Window00", "size_mm", "1024,768"},
         "size_mm=640,480   //",
         "size_mm=1024,768   //"},
        {"a key named case-blind; its line keeps its LF",
         {"window", "Window01", "SIZE_MM", "300,200"},
         "size_mm=200,100\n",
         "size_mm=300,200\n"},
        {"a missing key goes after the key lines under the header",
         {"window", "Window00", "visible", "0"},
         "nomenu=1\r\n",
         "nomenu=1\r\nvisible=0\r\n"},
        {"a missing key in a section without gauges goes after its last key",
         {"window", "Window01", "ident", "RADIO_STACK_PANEL"},
         "visible=0  \r\n",
         "visible=0  \r\nident=RADIO_STACK_PANEL\r\n"},
        {"a texture's key",
         {"window", "Vcockpit01", "visible", "0"},
         "size_mm=256,256\r\n",
         "size_mm=256,256\r\nvisible=0\r\n"},
        {"an empty value removes the key's line",
         {"window", "Window00", "ident", ""},
         "ident=MAIN_PANEL\r\n",
         ""},
        {"a title set in [Window Titles]",
         {"window", "Window00", "title", "Cockpit"},
         "Window00=Main panel",
         "Window00=Cockpit"},
        {"a missing title goes after the one of a lower number",
         {"window", "Window01", "title", "Radios"},
         "Window00=Main panel\r\n",
         "Window00=Main panel\r\nWindow01=Radios\r\n"},
        {"edits in order, each on what the one before left",
         {"add", "Window00", "Airspeed", "0,0", "add", "Window00", "Clock", "5,5", "remove",
          "Window00/Gauge01", "move", "Window00/gauge05", "1,1"},
         "Gauge01=Kestrel_Instr!Airspeed, 10, 20, 150, 150\r\n"
         "gauge03=Kestrel_Instr!Clock, 10,20 // left\r\n"
         "gauge04=Kestrel_Instr!Registration, 5, 5, 150, , tF-AZBC r255\r\n",
         "gauge03=Kestrel_Instr!Clock, 10,20 // left\r\n"
         "gauge04=Kestrel_Instr!Registration, 5, 5, 150, , tF-AZBC r255\r\n"
         "gauge05=Kestrel_Instr!Airspeed, 1, 1\r\n"
         "gauge06=Kestrel_Instr!Clock, 5, 5\r\n",
         {"Window00/gauge05", "Window00/gauge06"}},
    };
    const PanelDocument document(panel, "test.cfg");
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> added{"left from before"};
        const PanelDocument edited = document.applied(edits(c.words), {}, &added);
        EXPECT_EQ(edited.bytes(), with(panel, c.from, c.to));
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(edited.file(), "test.cfg");
        // What an edit writes, the reader reads.
        EXPECT_EQ(test::diagnostics(test::parse(edited.bytes()).diagnostics),
                  std::vector<std::string>{});
    }
}

struct DocumentCase {
    const char* what;
    std::string before;
    std::vector<std::string> words;
    std::string after;
};

TEST(PanelEdit, WritesInTheFilesEncodingAndLineEnding) {
    const std::string bom = "\xEF\xBB\xBF";
    const DocumentCase cases[] = {
        {"UTF-8 after a byte-order mark: the text as it is, LF, the mark kept",
         bom + "[Window00]\ngauge00=Kestrel_Instr!Registration, 0, 0, 150, , tCAF\xc3\x89\n",
         {"parameters", "Window00/gauge00", "t\xce\xa9", "add", "Window00", "Clock", "1,2", "tÉ"},
         bom + "[Window00]\ngauge00=Kestrel_Instr!Registration, 0, 0, 150, , t\xce\xa9\n"
               "gauge01=Kestrel_Instr!Clock, 1, 2, , , t\xc3\x89\n"},
        {"a file of one line without an ending takes CRLF",
         "[Window00]",
         {"add", "Window00", "Clock", "1,2"},
         "[Window00]\r\ngauge00=Kestrel_Instr!Clock, 1, 2"},
        {"LF from the first line",
         "[Window00]\nsize_mm=10,10\r\n",
         {"add", "Window00", "Clock", "1,2", "window", "Window00", "visible", "1"},
         "[Window00]\nsize_mm=10,10\r\nvisible=1\ngauge00=Kestrel_Instr!Clock, 1, 2\n"},
        {"gauge99 is followed by gauge100",
         "[Window00]\ngauge99=Kestrel_Instr!Clock, 0, 0\n",
         {"add", "Window00", "Clock", "1,2"},
         "[Window00]\ngauge99=Kestrel_Instr!Clock, 0, 0\ngauge100=Kestrel_Instr!Clock, 1, 2\n"},
        {"gauge7 by gauge08",
         "[Window00]\ngauge7=Kestrel_Instr!Clock, 0, 0\n",
         {"add", "Window00", "Clock", "1,2"},
         "[Window00]\ngauge7=Kestrel_Instr!Clock, 0, 0\ngauge08=Kestrel_Instr!Clock, 1, 2\n"},
        {"a section of nothing but its header, the blank line after it kept",
         "[Window00]\n\n[Window01]\n",
         {"add", "Window00", "Clock", "1,2"},
         "[Window00]\ngauge00=Kestrel_Instr!Clock, 1, 2\n\n[Window01]\n"},
        {"fields written without blanks stay so",
         "[Window00]\ngauge00=Kestrel_Instr!Registration,1,2,150,,tX\n",
         {"resize", "Window00/gauge00", "10,20"},
         "[Window00]\ngauge00=Kestrel_Instr!Registration,1,2,10,20,tX\n"},
        {"an indented line keeps its indent, a comment moved above it too",
         "[Window00]\n  gauge00 = Kestrel_Instr!Clock, 1, 2 ; clock\n",
         {"parameters", "Window00/gauge00", "t1"},
         "[Window00]\n  ; clock\n  gauge00 = Kestrel_Instr!Clock, 1, 2, , , t1\n"},
        {"a section given twice: the first, which the reader reads, is edited",
         "[Window00]\ngauge00=Kestrel_Instr!Clock, 1, 2\n[window00]\ngauge00=Kestrel_Instr!Clock, "
         "1, 2\n",
         {"move", "Window00/gauge00", "3,4"},
         "[Window00]\ngauge00=Kestrel_Instr!Clock, 3, 4\n[window00]\ngauge00=Kestrel_Instr!Clock, "
         "1, 2\n"},
        {"a background's first line is the one set, every line of a key removed",
         "[Window00]\nfile=a.bmp\nfile=b.bmp\nvisible=1\nvisible=0\n",
         {"window", "Window00", "file", "c.bmp", "window", "Window00", "visible", ""},
         "[Window00]\nfile=c.bmp\nfile=b.bmp\n"},
        {"an empty value after '=' is filled",
         "[Window Titles]\nWindow00=\n[Window00]\n",
         {"window", "Window00", "title", "Main"},
         "[Window Titles]\nWindow00=Main\n[Window00]\n"},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PanelDocument document(c.before, "test.cfg");
        EXPECT_EQ(document.applied(edits(c.words)).bytes(), c.after);
    }
    EXPECT_TRUE(PanelDocument(bom + "[Window00]\n", "x").utf8());
    EXPECT_FALSE(PanelDocument(panel, "x").utf8());
    EXPECT_EQ(PanelDocument(panel, "x").line_ending(), "\r\n");
    EXPECT_EQ(PanelDocument("[Window00]\n", "x").line_ending(), "\n");
    EXPECT_EQ(PanelDocument("", "x").line_ending(), "\r\n");
}

struct RefusedCase {
    const char* what;
    std::vector<std::string> words;
    std::string error;  // what() of the PanelEditError
    int line;
};

TEST(PanelEdit, RefusesWhatCannotBeDoneNamingTheLine) {
    const RefusedCase cases[] = {
        {"a gauge that is not there, with the nearest",
         {"move", "Window00/gauge02", "1,1"},
         "test.cfg:6: the panel has no gauge 'Window00/gauge02' (did you mean 'Window00/Gauge01'?)",
         6},
        {"a gauge of a section that is not there",
         {"remove", "Window09/gauge01"},
         "test.cfg: the panel has no gauge 'Window09/gauge01' (did you mean 'Window00/Gauge01'?)",
         0},
        {"a key of a section that is not a window's is no gauge",
         {"remove", "Fancy Section/gauge00"},
         "test.cfg: the panel has no gauge 'Fancy Section/gauge00'",
         0},
        {"a gauge named without its section",
         {"parameters", "gauge01", "x"},
         "test.cfg: 'gauge01' is not a gauge's SECTION/KEY, as Window00/gauge01",
         0},
        {"a section that is not there",
         {"add", "Window05", "Clock", "1,1"},
         "test.cfg: the panel has no section [Window05] (did you mean 'Window00'?)",
         0},
        {"a section that is not there, for a window key",
         {"window", "Vcockpit02", "visible", "1"},
         "test.cfg: the panel has no section [Vcockpit02] (did you mean 'Vcockpit01'?)",
         0},
        {"a section that is not a window's",
         {"add", "Fancy Section", "Clock", "1,1"},
         "test.cfg:15: [Fancy Section] is not a window's section ([WindowNN] or [VcockpitNN])",
         15},
        {"a width past the largest gauge",
         {"resize", "Window00/Gauge01", "5000,10"},
         "test.cfg:10: width 5000 is not a gauge's size (1 to 4096 pixels)",
         10},
        {"a height below 1",
         {"resize", "Window00/Gauge01", "10,0"},
         "test.cfg:10: height 0 is not a gauge's size (1 to 4096 pixels)",
         10},
        {"an added gauge's size",
         {"add", "Window01", "Clock", "1,1,4097,10"},
         "test.cfg:18: width 4097 is not a gauge's size (1 to 4096 pixels)",
         18},
        {"a negative coordinate",
         {"move", "Window00/gauge03", "-5,3"},
         "test.cfg:11: X -5 is not a position in the window (0 to 16384)",
         11},
        {"a coordinate past the reader's bound",
         {"add", "Window00", "Clock", "1,16385"},
         "test.cfg:6: Y 16385 is not a position in the window (0 to 16384)",
         6},
        {"a character Windows-1252 has not",
         {"parameters", "Window00/gauge04", "t\xce\xa9"},
         "test.cfg:12: the parameter text 't\xce\xa9' has '\xce\xa9', which Windows-1252, the "
         "panel file's encoding, has not",
         12},
        {"a text that is not UTF-8",
         {"window", "Window00", "title", "caf\xe9"},
         "test.cfg:4: the title of [Window00] 'caf\\xe9' is not UTF-8",
         4},
        {"a line break",
         {"parameters", "Window00/gauge04", "a\nb"},
         "test.cfg:12: the parameter text 'a\\x0ab' has a line break: a panel line is one line",
         12},
        {"a NUL",
         {"add", "Window00", "Clock", "1,1", std::string("a\0b", 3)},
         "test.cfg:6: the parameter text 'a\\x00b' has a NUL byte",
         6},
        {"a gauge's name that cannot be one",
         {"add", "Window00", "Clock, 5", "1,1"},
         "test.cfg:6: 'Clock, 5' is not a gauge's name",
         6},
        {"a key an edit does not set, with the nearest",
         {"window", "Window00", "sizemm", "1,1"},
         "test.cfg:6: 'sizemm' is not a key of [Window00] that an edit sets (did you mean "
         "'size_mm'?)",
         6},
        {"a texture has no title",
         {"window", "Vcockpit01", "title", "VC"},
         "test.cfg:23: [Vcockpit01] is a virtual-cockpit texture, which has no title",
         23},
        {"a value the reader would cut at its comment",
         {"window", "Window00", "ident", "MAIN_PANEL ; main"},
         "test.cfg:8: ident 'MAIN_PANEL ; main' has a comment ('//' or ';') in it, where the "
         "reader ends it",
         8},
        {"a value the reader refuses, on a key's line",
         {"window", "Window01", "visible", "2"},
         "test.cfg:20: visible '2' is not 0 or 1",
         20},
        {"a value the reader refuses, on a new line",
         {"window", "Window00", "background_color", "300,0,0"},
         "test.cfg:10: background_color '300,0,0' is not R,G,B (three whole numbers from 0 to 255)",
         10},
        {"all or nothing: a later edit refused refuses the earlier ones",
         {"move", "Window00/Gauge01", "1,1", "move", "Window00/gauge99", "1,1"},
         "test.cfg:6: the panel has no gauge 'Window00/gauge99' (did you mean "
         "'Window00/Gauge01'?)",
         6},
    };
    const PanelDocument document(panel, "test.cfg");
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const PanelDocument edited = document.applied(edits(c.words));
            ADD_FAILURE() << "edited: " << edited.bytes();
        } catch (const PanelEditError& error) {
            EXPECT_EQ(error.what(), c.error);
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.file(), "test.cfg");
        }
        EXPECT_EQ(document.bytes(), panel);
    }
}

TEST(PanelEdit, RefusesAGaugeTheModuleLacksAndALineTheReaderCannotRead) {
    const PanelDocument document(panel, "test.cfg");
    const std::vector<PanelEdit> misspelt = edits({"add", "Window00", "Airsped", "1,1"});
    const std::vector<std::string> catalogue{"Airspeed", "Clock"};
    struct Case {
        const char* what;
        std::function<PanelDocument()> edit;
        std::string error;
    };
    const Case cases[] = {
        {"the catalogue names the nearest",
         [&] { return document.applied_with_catalogue(misspelt, catalogue); },
         "test.cfg:6: the module has no gauge named 'Airsped' (did you mean 'Airspeed'?)"},
        {"known_gauge says no",
         [&] {
             return document.applied(misspelt,
                                     [](std::string_view name) { return name == "Airspeed"; });
         },
         "test.cfg:6: the module has no gauge named 'Airsped'"},
        {"a line the reader cannot read is not moved",
         [] {
             return PanelDocument("[Window00]\ngauge00=Kestrel_Instr!Clock, x, 2\n", "test.cfg")
                 .applied(edits({"move", "Window00/gauge00", "1,1"}));
         },
         "test.cfg:2: the line of 'Window00/gauge00' cannot be read (X 'x' is not a whole number "
         "from -16384 to 16384): remove it, or mend it by hand"},
        {"no [Window Titles] to hold a title",
         [] {
             return PanelDocument("[Window00]\n[Window01]\n", "test.cfg")
                 .applied(edits({"window", "Window00", "title", "Main"}));
         },
         "test.cfg: the panel has no [Window Titles] section to hold the title of [Window00]: add "
         "one listing every window, or the simulator creates none of those it leaves out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.edit();
            ADD_FAILURE() << "edited";
        } catch (const PanelEditError& error) {
            EXPECT_EQ(error.what(), c.error);
        }
    }
    // Names the catalogue has are added; a line the reader cannot read is removed.
    EXPECT_NO_THROW(
        document.applied_with_catalogue(edits({"add", "Window00", "Clock", "1,1"}), catalogue));
    EXPECT_EQ(PanelDocument("[Window00]\ngauge00=Kestrel_Instr!Clock, x, 2\n", "test.cfg")
                  .applied(edits({"remove", "Window00/gauge00"}))
                  .bytes(),
              "[Window00]\n");
}

TEST(PanelEdit, AnEditUndoneGivesTheFileBackByteForByte) {
    const PanelDocument document(panel, "test.cfg");
    struct Case {
        std::string gauge;
        std::string where;  // as the panel places it
    };
    const Case cases[] = {{"Window00/Gauge01", "10,20"},
                          {"Window00/gauge03", "10,20"},
                          {"Window00/gauge04", "5,5"},
                          {"Vcockpit01/gauge09", "0,0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        const PanelDocument moved = document.applied(edits({"move", c.gauge, "111,222"}));
        EXPECT_NE(moved.bytes(), panel);
        EXPECT_EQ(moved.applied(edits({"move", c.gauge, c.where})).bytes(), panel);
    }
    const PanelDocument resized = document.applied(edits({"resize", "Window00/Gauge01", "9,9"}));
    EXPECT_EQ(resized.applied(edits({"resize", "Window00/Gauge01", "150,150"})).bytes(), panel);
    // Undo is the caller's: the document edited is still the file it read.
    EXPECT_EQ(document.bytes(), panel);
}

TEST(PanelEdit, NamesTheGaugeOfALineAndTheLineOfAGauge) {
    const PanelDocument document(panel, "test.cfg");
    EXPECT_EQ(document.gauge_at_line(10), "Window00/Gauge01");
    EXPECT_EQ(document.gauge_at_line(25), "Vcockpit01/gauge09");
    EXPECT_EQ(document.gauge_at_line(7), std::nullopt);   // size_mm
    EXPECT_EQ(document.gauge_at_line(16), std::nullopt);  // [Fancy Section]'s
    EXPECT_EQ(document.gauge_at_line(99), std::nullopt);
    EXPECT_EQ(document.line_of("window00/gauge04"), 12);
    EXPECT_EQ(document.line_of("Window01/gauge00"), std::nullopt);
    EXPECT_EQ(document.line_of("Fancy Section/gauge00"), std::nullopt);
    EXPECT_EQ(document.line_of("gauge04"), std::nullopt);
}

TEST(PanelEdit, ListsASectionsKeysAsWrittenWithoutTheirComments) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    const PanelDocument document(panel, "test.cfg");
    EXPECT_EQ(document.keys_of("window01"), (Keys{{"size_mm", "200,100"}, {"visible", "0"}}));
    const Keys main = document.keys_of("Window00");
    ASSERT_EQ(main.size(), 7u);
    EXPECT_EQ(main[0], (Keys::value_type{"size_mm", "640,480"}));
    EXPECT_EQ(main[3], (Keys::value_type{"Gauge01", "Kestrel_Instr!Airspeed, 10, 20, 150, 150"}));
    EXPECT_TRUE(document.keys_of("Window07").empty());
}

TEST(PanelEdit, ReadsTheActionsFromTheirWords) {
    const std::vector<PanelEdit> read = edits({"move",
                                               "Window00/gauge01",
                                               "10, 20",
                                               "add",
                                               "Window00",
                                               "Clock",
                                               "1,2,3,4",
                                               "tX",
                                               "add",
                                               "Window00",
                                               "Clock",
                                               "5,6",
                                               "remove",
                                               "Window00/gauge02",
                                               "parameters",
                                               "Window00/gauge03",
                                               "",
                                               "window",
                                               "Window00",
                                               "title",
                                               "Main",
                                               "resize",
                                               "Window00/gauge04",
                                               "150,160"});
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[0].kind, PanelEdit::Kind::move);
    EXPECT_EQ(read[0].gauge, "Window00/gauge01");
    EXPECT_EQ(read[0].x, 10);
    EXPECT_EQ(read[0].y, 20);
    EXPECT_EQ(read[1].kind, PanelEdit::Kind::add);
    EXPECT_EQ(read[1].section, "Window00");
    EXPECT_EQ(read[1].name, "Clock");
    EXPECT_EQ(read[1].width, 3);
    EXPECT_EQ(read[1].height, 4);
    EXPECT_EQ(read[1].text, "tX");
    // The word after X,Y that names an action is the next action.
    EXPECT_EQ(read[2].text, "");
    EXPECT_EQ(read[2].width, std::nullopt);
    EXPECT_EQ(read[3].kind, PanelEdit::Kind::remove);
    EXPECT_EQ(read[4].kind, PanelEdit::Kind::parameters);
    EXPECT_EQ(read[4].text, "");
    EXPECT_EQ(read[5].kind, PanelEdit::Kind::window);
    EXPECT_EQ(read[5].name, "title");
    EXPECT_EQ(read[5].text, "Main");
    EXPECT_EQ(read[6].kind, PanelEdit::Kind::resize);
    EXPECT_EQ(read[6].width, 150);
    EXPECT_EQ(read[6].height, 160);

    const std::pair<std::vector<std::string>, std::string> wrong[] = {
        {{"mvoe", "Window00/gauge01", "1,2"}, "edit: unknown action 'mvoe' (did you mean 'move'?)"},
        {{"move", "Window00/gauge01", "1,2", "1,2"}, "edit: unknown action '1,2'"},
        {{"move"}, "edit: 'move' needs a gauge (move GAUGE X,Y)"},
        {{"move", "Window00/gauge01"}, "edit: 'move' needs X,Y (move GAUGE X,Y)"},
        {{"move", "G", "1e400,2"}, "edit: '1e400,2' is not X,Y (two whole numbers, as 10,20)"},
        {{"move", "G", "12abc,5"}, "edit: '12abc,5' is not X,Y (two whole numbers, as 10,20)"},
        {{"move", "G", ""}, "edit: '' is not X,Y (two whole numbers, as 10,20)"},
        {{"move", "G", "1,2,3"}, "edit: '1,2,3' is not X,Y (two whole numbers, as 10,20)"},
        {{"resize", "G", "99999999999,1"},
         "edit: '99999999999,1' is not W,H (two whole numbers, as 150,150)"},
        {{"add", "Window00", "Clock", "1,2,3"},
         "edit: '1,2,3' is not X,Y or X,Y,W,H (whole numbers, as 10,20 or 10,20,150,150)"},
        {{"add", "Window00"},
         "edit: 'add' needs a gauge's name (add SECTION NAME X,Y[,W,H] [PARAMETERS])"},
        {{"parameters", "G"},
         "edit: 'parameters' needs a parameter text (\"\" removes it) (parameters GAUGE TEXT)"},
        {{"window", "Window00", "title"},
         "edit: 'window' needs a value (\"\" removes the key's line) (window SECTION KEY VALUE)"},
    };
    for (const auto& [words, error] : wrong) {
        SCOPED_TRACE(error);
        try {
            edits(words);
            ADD_FAILURE() << "read";
        } catch (const PanelEditError& refused) {
            EXPECT_EQ(refused.what(), error);
            EXPECT_EQ(refused.line(), 0);
            EXPECT_EQ(refused.file(), "edit");
        }
    }
}

TEST(PanelEdit, DifferingLinesAreTheSecondsByNumber) {
    struct Case {
        std::string was, now;
        std::size_t limit;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb\nc\n", "a\nB\nc\n", 20, {"2: B"}},
        {"a\nb\nc\n", "a\n", 20, {"2: (gone)", "3: (gone)"}},
        {"a\n", "a\nb\nc", 20, {"2: b", "3: c"}},
        {"a\r\nb\r\n", "a\nb\r\n", 20, {"1: a"}},
        {"\xEF\xBB\xBF"
         "a\n",
         "\xEF\xBB\xBF"
         "A\x1b\n",
         20,
         {"1: A\\x1b"}},
        {"a\nb\nc\n", "x\ny\nz\n", 2, {"1: x", "2: y"}},
        {panel, panel, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(differing_lines(c.was, c.now, c.limit), c.lines);
    }
}

class SavePanelFile : public testing::Test {
protected:
    // One folder a test and a process: other builds may run the same test at once.
    fs::path folder = fs::path(testing::TempDir()) /
                      ("kestrel_panel_edit_" + std::to_string(getpid()) + "_" +
                       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    static std::string contents(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::vector<std::string> names_in(const fs::path& where) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The save's error, or empty.
    static std::string saving(const fs::path& path, const std::string& bytes) {
        try {
            save_panel_file(path, bytes);
            return {};
        } catch (const HostError& error) {
            return error.what();
        }
    }
};

TEST_F(SavePanelFile, ReplacesTheFileKeepingItsMode) {
    const fs::path file = folder / "panel.cfg";
    write(file, panel);
    ::chmod(file.c_str(), 0666);
    const mode_t umask_before = ::umask(077);  // not the umask's to say
    const std::string error = saving(file, "[Window00]\r\n");
    ::umask(umask_before);
    EXPECT_EQ(error, "");
    EXPECT_EQ(contents(file), "[Window00]\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"panel.cfg"});

    ::chmod(file.c_str(), 0640);
    EXPECT_EQ(saving(file, panel), "");
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(contents(file), panel);
    // A document read back is the file's bytes, under the file's name.
    const PanelDocument read = PanelDocument::read(file);
    EXPECT_EQ(read.bytes(), panel);
    EXPECT_EQ(read.file(), file.string());
}

TEST_F(SavePanelFile, WritesTheTargetOfALinkBesideIt) {
    fs::create_directories(folder / "panels");
    fs::create_directories(folder / "links");
    const fs::path target = folder / "panels" / "panel.cfg";
    const fs::path link = folder / "links" / "panel.cfg";
    write(target, panel);
    fs::create_symlink("../panels/panel.cfg", link);
    EXPECT_EQ(saving(link, "[Window01]\n"), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "../panels/panel.cfg");
    EXPECT_EQ(contents(target), "[Window01]\n");
    EXPECT_EQ(names_in(folder / "panels"), std::vector<std::string>{"panel.cfg"});
    EXPECT_EQ(names_in(folder / "links"), std::vector<std::string>{"panel.cfg"});
}

TEST_F(SavePanelFile, AFailedSaveLeavesTheFileAsItWasAndNoTemporary) {
    const fs::path file = folder / "panel.cfg";
    write(file, panel);
    const std::string bytes(4096, 'x');
    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    struct Failure {
        const char* what;
        std::function<void()> before, after;  // around the save
        std::string reason;
        bool binds_root = true;
    };
    const Failure failures[] = {
        {"more than the process may write: the temporary is cut short",
         [&] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit small = unlimited;
             small.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &unlimited);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
        // Permissions do not bind root: this row is skipped when the tests
        // run as root.
        {"a folder the user may not write to",
         [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(folder, fs::perms::owner_all); }, "Permission denied", false},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        if (!failure.binds_root && ::geteuid() == 0) continue;
        failure.before();
        const std::string error = saving(file, bytes);
        failure.after();
        EXPECT_EQ(error, file.string() + ": cannot save the panel file (" + failure.reason + ")");
        EXPECT_EQ(contents(file), panel);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{"panel.cfg"});
    }

    // Neither a folder nor a named pipe is written over.
    fs::create_directory(folder / "folder.cfg");
    ASSERT_EQ(::mkfifo((folder / "pipe.cfg").c_str(), 0600), 0);
    for (const char* name : {"folder.cfg", "pipe.cfg"})
        EXPECT_EQ(
            saving(folder / name, bytes),
            (folder / name).string() + ": cannot save the panel file (it is not a regular file)");
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"folder.cfg", "panel.cfg", "pipe.cfg"}));
}

}  // namespace
