// `holdrun lint` end to end: one line per problem on stdout, the count on stderr, and the exit code
// a CI step reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/Command.h"

namespace {

using Outcome = hr::test::CommandRun;

/// Runs holdrun with `args`; stderr goes to `/dev/null` unless `withErrors`.
Outcome Holdrun(const std::string& args, bool withErrors = false) {
    return hr::test::RunCommand(std::string(HR_HOLDRUN_EXE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

const std::string kLint = std::string(HR_FIXTURES_DIR) + "/lint/";

TEST(HoldrunLint, CleanContentExitsWithZeroAndPrintsNoProblem) {
    Outcome r = Holdrun("lint --content " + kLint + "clean");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
}

TEST(HoldrunLint, ProblemsExitWithOneAndPrintOneLineEach) {
    Outcome r = Holdrun("lint --content " + kLint + "content");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("scenes/MissingPrefab.json: /objects/1: no prefab 'Trap99' in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scenes/Level2.json: /objects: no object tagged \"FinishCam\""), std::string::npos) << r.out;
    // The fixture's table has 27 single problems and one scene with two; the game's own mission
    // texts cover the level the table leaves without one.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 27 + 2 - 1) << r.out;
}

TEST(HoldrunLint, BadFlagsExitWithTwoAndOneLine) {
    for (const char* args : {"lint --bogus", "lint --content /no/such/folder", "lint --content"}) {
        Outcome r = Holdrun(args, true);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
    }
}

}  // namespace
