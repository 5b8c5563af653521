// The build's layer check (cmake/check_layers.cmake) on trees of the test's
// own making: each folder of src/ includes its own headers and those of the
// folders it uses, tools/ the store's; an include of any other folder, of one
// feature from another, a project header in angle brackets and a path
// through ".." are refused, each told with its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace stackard::testing {
namespace {

namespace fs = std::filesystem;

// Every folder with a file that includes what the folder may use: each
// layer below it, system headers in angle brackets, a header beside it.
void WriteGoodTree(const TempDir& tree) {
  // The folders are made first so that the writes below have somewhere to put their files; tools/
  // itself comes into being with tools/companion.
  for (const char* d : {"src/platform", "src/tui", "src/store", "src/form", "src/cards",
                        "src/listing", "src/print", "src/help", "src/app", "tools/companion"})
    fs::create_directories(tree / d);
  // sys/ and cups/ are folders in angle brackets that are not the project's, and ncurses_detail.h
  // names no folder at all. A check that refused either form would fail the passing test.
  tree.Write("src/platform/files.cpp",
             "#include \"platform/files.h\"\n#include <sys/stat.h>\n#include <cups/cups.h>\n"
             "#include \"ncurses_detail.h\"\n");
  tree.Write("src/tui/ui.h", "#pragma once\n#include \"platform/text_screen.h\"\n");
  tree.Write("src/store/listing.h", "#include \"platform/files.h\"\n#include <vector>\n");
  tree.Write(
      "src/form/entry_form.h",
      "#include \"store/listing.h\"\n#include \"tui/ui.h\"\n#include \"platform/terminal.h\"\n");
  tree.Write("src/cards/add_item.cpp",
             "#include \"cards/add_item.h\"\n#include \"form/entry_form.h\"\n");
  tree.Write("src/listing/browser.cpp",
             "#include \"form/entry_form.h\"\n#include \"store/listing.h\"\n");
  // The blanks around the # are legal to the preprocessor. This is the allowed include in that
  // spelling; the app/ case in the table below is the refused one.
  tree.Write("src/print/print_job.h", "#include \"store/listing.h\"\n  #  include \"tui/ui.h\"\n");
  tree.Write("src/help/help_screen.cpp", "#include \"tui/primitives.h\"\n");
  tree.Write("src/app/application.cpp",
             "#include \"cards/add_item.h\"\n#include \"listing/browser.h\"\n"
             "#include \"print/print_job.h\"\n#include \"help/help_screen.h\"\n"
             "#include \"store/inventory_file.h\"\n#include \"platform/terminal.h\"\n");
  // A header of tools/ is named from the root of the tree, with tools/ in front, while those of
  // src/ are named from inside src/.
  tree.Write("tools/companion/csv.cpp",
             "#include \"tools/companion/csv.h\"\n#include \"store/card_record.h\"\n"
             "#include \"platform/files.h\"\n");
  // support/ is neither a folder of src/ nor one of tools/, yet this include has to pass.
  tree.Write("tools/make_cards.cpp", "#include \"support/cards.h\"\n");
}

// `layers`: a layers file of the test's own instead of cmake/layers.cmake.
CommandResult CheckLayers(const TempDir& tree, const std::string& layers = {}) {
  // SRC and TOOLS point the script at the temporary tree, so the result depends on the files
  // written there and not on the project's own sources.
  std::vector<std::string> command = {STACKARD_CMAKE, "-DSRC=" + (tree / "src").string(),
                                      "-DTOOLS=" + (tree / "tools").string()};
  // With no file given, LAYERS is left undefined, not defined as empty. The definition has to go
  // in before -P, because CMake hands a script only the -D values that stand ahead of it.
  if (!layers.empty()) command.push_back("-DLAYERS=" + layers);
  command.push_back("-P");
  command.push_back(std::string(STACKARD_SOURCE_DIR) + "/cmake/check_layers.cmake");
  return RunCommand(command);
}

// How many includes the check refused in its report.
int Refusals(const std::string& report) {
  // Counts by the script's own wording, one for each phrase found in a line. The tail "one feature
  // includes no other" adds nothing, as it follows "may not include" in the same line. A complaint
  // about the layers file, "one feature uses no other", holds none of the phrases and is not
  // counted.
  int n = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    // These phrases must stay in step with the messages of check_layers.cmake: after a rewording
    // there, the counts expected below would no longer come out.
    for (const char* why : {"may not include", "is the project's own header", "goes through ..",
                            "is not a known layer"})
      if (line.find(why) != std::string::npos) ++n;
  }
  return n;
}

// The control for the refusals below: they start from this same tree, so a refusal there can be
// put down to the one file the case writes.
TEST(LayerCheck, PassesATreeWhereEachFolderIncludesWhatItUses) {
  TempDir tree("layers");
  WriteGoodTree(tree);
  CommandResult r = CheckLayers(tree);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(LayerCheck, RefusesEachIncludeOutsideTheLayers) {
  // One bad include to a case: what names it in a failure, file is its path from the root of the
  // tree, include is the whole directive, and told is the text the error output must hold.
  struct Case {
    const char* what;
    const char* file;
    const char* include;
    const char* told;
  } cases[] = {
      {"upward, in quotes", "src/store/compact.cpp", "#include \"tui/keyboard.h\"",
       "src/store/compact.cpp: store/ may not include tui/"},
      {"up to app/, spaced out", "src/tui/keyboard.h", "  #  include   \"app/application.h\"",
       "src/tui/keyboard.h: tui/ may not include app/"},
      {"from the platform to the store", "src/platform/clock.cpp", "#include \"store/quantity.h\"",
       "src/platform/clock.cpp: platform/ may not include store/"},
      {"upward, in angle brackets", "src/store/compact.cpp", "#include <app/application.h>",
       "src/store/compact.cpp: <app/application.h> is the project's own header"},
      {"its own folder in angle brackets", "src/cards/add_item.cpp", "#include <cards/add_item.h>",
       "src/cards/add_item.cpp: <cards/add_item.h> is the project's own header"},
      {"upward through ..", "src/store/compact.cpp", "#include \"store/../app/application.h\"",
       "src/store/compact.cpp: store/../app/application.h goes through .."},
      {"out of its folder through ..", "src/platform/clock.cpp",
       "#include \"../app/application.h\"",
       "src/platform/clock.cpp: ../app/application.h goes through .."},
      {"through .. in angle brackets", "src/help/help_text.cpp", "#include <../app/application.h>",
       "src/help/help_text.cpp: ../app/application.h goes through .."},
      {"a layer it does not use", "src/print/print_job.cpp", "#include \"form/entry_form.h\"",
       "src/print/print_job.cpp: print/ may not include form/"},
      {"the entry form from the help", "src/help/help_screen.cpp", "#include \"form/entry_form.h\"",
       "src/help/help_screen.cpp: help/ may not include form/"},
      {"one feature from another", "src/listing/browser.cpp", "#include \"cards/add_item.h\"",
       "src/listing/browser.cpp: listing/ may not include cards/: one feature includes no other"},
      {"the feature that uses it", "src/cards/modify_item.h", "#include \"listing/browser.h\"",
       "src/cards/modify_item.h: cards/ may not include listing/: one feature includes no other"},
      {"a feature from the help", "src/help/help_screen.cpp", "#include \"print/print_job.h\"",
       "src/help/help_screen.cpp: help/ may not include print/: one feature includes no other"},
      {"a folder help does not use", "src/help/help_text.cpp", "#include \"store/card_record.h\"",
       "src/help/help_text.cpp: help/ may not include store/"},
      {"a screen from the store", "src/store/listing.cpp", "#include \"form/entry_form.h\"",
       "src/store/listing.cpp: store/ may not include form/"},
      {"the form from the primitives", "src/tui/ui.h", "#include \"form/entry_form.h\"",
       "src/tui/ui.h: tui/ may not include form/"},
      {"the primitives from tools/", "tools/companion/bad.h", "#include \"tui/keyboard.h\"",
       "tools/companion/bad.h: tools/ may not include tui/"},
      {"the application from tools/", "tools/stackard-bad.cpp", "#include \"app/application.h\"",
       "tools/stackard-bad.cpp: tools/ may not include app/"},
      {"the store in angle brackets from tools/", "tools/stackard-bad.cpp",
       "#include <store/card_record.h>",
       "tools/stackard-bad.cpp: <store/card_record.h> is the project's own header"},
      {"tools/ through ..", "tools/companion/bad.cpp", "#include \"../../src/app/application.h\"",
       "tools/companion/bad.cpp: ../../src/app/application.h goes through .."},
      {"a folder of src/ it does not know", "src/widgets/button.cpp", "#include \"tui/ui.h\"",
       "src/widgets/ is not a known layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that the bad file of one is not still there to be counted in
    // the next.
    TempDir tree("layers");
    WriteGoodTree(tree);
    // Needed for src/widgets, the one folder in the table that the good tree does not make.
    fs::create_directories((tree / c.file).parent_path());
    // The system header in front puts the bad include on the second line, so a check that read
    // only the first would miss it.
    tree.Write(c.file, std::string("#include <string>\n") + c.include + "\n");
    CommandResult r = CheckLayers(tree);
    EXPECT_NE(r.status, 0);
    // The text proves that the right file and reason are told; the count after it proves that
    // nothing else is. For src/widgets/ the one refusal is of the folder, with none added for its
    // include of tui/ui.h.
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    EXPECT_EQ(Refusals(r.err), 1) << r.err;  // the good tree's includes pass
  }
}

// A layers file that lets one feature use another does not make the include
// right: the file is refused, and so is the include.
TEST(LayerCheck, RefusesALayersFileWhereAFeatureUsesAnother) {
  TempDir tree("layers");
  WriteGoodTree(tree);
  tree.Write("src/listing/browser.cpp", "#include \"cards/add_item.h\"\n");
  std::ifstream real(fs::path(STACKARD_SOURCE_DIR) / "cmake/layers.cmake");
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  std::string layers((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
  // A later set() replaces the value of an earlier one, so the line goes at the end of the copied
  // text and the rest of the real file stays in force.
  layers += "set(STACKARD_USES_listing tui store form cards)\n";
  // The file lies at the root of the tree, outside the src/ and tools/ that the check is given.
  tree.Write("layers.cmake", layers);
  CommandResult r = CheckLayers(tree, (tree / "layers.cmake").string());
  EXPECT_NE(r.status, 0);
  // Both messages are expected from one run, so the check has to go on to the includes after it
  // has found the layers file wrong.
  EXPECT_NE(r.err.find("layers: listing uses cards: one feature uses no other"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("src/listing/browser.cpp: listing/ may not include cards/"),
            std::string::npos)
      << r.err;
  // The same tree with the real layers file: only the include is refused.
  r = CheckLayers(tree);
  // The include is refused with either layers file, which shows that the rule between features
  // does not rest on the list of uses alone.
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.err.find("one feature uses no other"), std::string::npos) << r.err;
  EXPECT_EQ(Refusals(r.err), 1) << r.err;
}

}  // namespace
}  // namespace stackard::testing
