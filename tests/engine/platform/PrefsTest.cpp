// The settings store: typed keys, persistence, corrupt files, dirty-only writes, failed writes and
// surviving a kill in the middle of a save.
#include "platform/Prefs.h"

#include <gtest/gtest.h>
#include "support/Files.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"

namespace fs = std::filesystem;
using hr::Prefs;

namespace {

using hr::test::ReadFile;

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // closed before the caller goes on to open the file. Binary mode keeps them exact.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names in `dir` that start with `prefix`.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a starts-with test.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each test gets its own folder and a store that knows nothing; both are gone afterwards.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is static state shared by all tests in the process, so it is cleared before
        // each one. The folder name joins the process id with a clock reading, which keeps test
        // processes running side by side out of each other's files.
        Prefs::ResetForTests();
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() /
               ("hr-prefstest-" + std::to_string(getpid()) + "-" + std::to_string(stamp));
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.json").string();
    }
    void TearDown() override {
        Prefs::ResetForTests();
        std::error_code ec;
        // The error_code overload reports a failed cleanup through `ec` instead of throwing out of
        // TearDown.
        fs::remove_all(dir_, ec);
    }
    // Closing writes pending changes, so the values seen afterwards come from the file and not
    // from memory. A failed ASSERT leaves only this helper; the calling test carries on.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
    }
    fs::path dir_;
    std::string path_;
};

}  // namespace

// ---- keys and types ----------------------------------------------------------------------------

TEST_F(PrefsTest, MissingKeysAndWrongTypesGiveTheDefaultOfEachCall) {
    // No file has been opened, so the whole test also shows that the store works from memory
    // alone.
    EXPECT_EQ(Prefs::GetInt("k"), 0);
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("k"), 0.f);
    EXPECT_EQ(Prefs::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("k"), "");
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("k"));

    Prefs::SetInt("k", 3);
    EXPECT_EQ(Prefs::GetInt("k", 7), 3);
    EXPECT_EQ(Prefs::GetFloat("k", 2.5f), 2.5f);  // no conversion between types
    EXPECT_EQ(Prefs::GetString("k", "none"), "none");
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheKeyInMemoryAndOnDisk) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("k", 3);
    Prefs::SetString("k", "three");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "three");
    Prefs::SetFloat("k", 3.5f);
    EXPECT_EQ(Prefs::GetString("k", "gone"), "gone");

    // A key present in two sections is logged as corruption on loading, so an empty log after
    // reopening shows that each change of type removed the earlier entry.
    hr::LogCapture log;
    Reopen();
    EXPECT_TRUE(log.lines().empty());  // the file never held the key twice
    EXPECT_EQ(Prefs::GetFloat("k"), 3.5f);
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
}

TEST_F(PrefsTest, DeletedKeysStayDeletedAfterReopening) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "x");
    Prefs::SetFloat("c", 1.f);
    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));

    // By now "b" and "c" are in the file. Emptying the store has to count as a change, or the next
    // reopening would bring them back.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
}

TEST_F(PrefsTest, ValuesRoundTripExactlyThroughTheFile) {
    // Values that a careless text form would lose: the sign of zero, the smallest subnormal, the
    // largest magnitudes, and NaN and the infinities, for which JSON has no number. 16777217 is
    // 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before it is stored.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.f / 3.f,
                                       FLT_MIN,
                                       FLT_TRUE_MIN,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       16777217.f,
                                       3.14159274f,
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    const std::vector<int> ints = {0, -1, INT_MIN, INT_MAX, 123456789};
    // The text with a nul inside is given its length of 10, since building it from the bare
    // literal would stop after "nul". The last entry looks like a store file of its own and must
    // come back as plain text.
    const std::vector<std::string> strings = {"", "Grüße ✓", "quote \" backslash \\ newline \n tab \t",
                                              std::string("nul\0inside", 10), "{\"version\":2}"};
    ASSERT_TRUE(Prefs::Open(path_));
    for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i) Prefs::SetString("s" + std::to_string(i), strings[i]);
    Prefs::SetInt("", 5);  // even the empty key

    hr::LogCapture log;
    Reopen();
    EXPECT_TRUE(log.lines().empty());
    for (size_t i = 0; i < floats.size(); ++i) {
        // The default of 42 is not in the list, so a lost key fails the comparison instead of
        // passing for a stored value.
        float got = Prefs::GetFloat("f" + std::to_string(i), 42.f);
        EXPECT_TRUE(SameBits(got, floats[i]))
            << "float " << i << ": " << floats[i] << " came back as " << got;
    }
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(Prefs::GetString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(Prefs::GetInt(""), 5);
}

TEST_F(PrefsTest, InvalidUtf8IsSavedReplacedRatherThanBreakingTheFile) {
    ASSERT_TRUE(Prefs::Open(path_));
    // The literal is split after \xff because a hex escape takes in every hex digit that follows,
    // and "c" and "d" are hex digits.
    Prefs::SetString("name", std::string("ab\xff") + "cd");
    Prefs::SetInt("level", 4);
    hr::LogCapture log;
    EXPECT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_TRUE(log.lines().empty());
    // The bytes ef bf bd are the UTF-8 form of U+FFFD, the replacement character. The one invalid
    // byte becomes these three, and the text around it and the other keys are untouched.
    EXPECT_EQ(Prefs::GetString("name"), std::string("ab\xef\xbf\xbd") + "cd");
    EXPECT_EQ(Prefs::GetInt("level"), 4);
}

TEST_F(PrefsTest, FileKeepsKeysSortedSoEqualStoresGiveEqualBytes) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("zebra", 1);
    Prefs::SetInt("apple", 2);
    Prefs::SetString("mango", "m");
    ASSERT_TRUE(Prefs::Save());
    const std::string first = ReadFile(path_);
    // "zebra" was set first, so finding "apple" before it shows that the order in the file doesn't
    // follow the order of the calls.
    EXPECT_LT(first.find("apple"), first.find("zebra"));

    // The same three values go in again in the opposite order, and the file must match the first
    // one byte for byte.
    Prefs::DeleteAll();
    Prefs::SetString("mango", "m");
    Prefs::SetInt("apple", 2);
    Prefs::SetInt("zebra", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadFile(path_), first);
}

// ---- opening -----------------------------------------------------------------------------------

TEST_F(PrefsTest, MissingFileIsAnEmptyStoreAndItsFolderIsCreated) {
    // Neither "a" nor "b" exists yet, so opening has to create more than one level of folders.
    const fs::path nested = dir_ / "a" / "b" / "prefs.json";
    hr::LogCapture log;
    ASSERT_TRUE(Prefs::Open(nested.string()));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::is_directory(nested.parent_path()));
    EXPECT_FALSE(Prefs::HasKey("anything"));
    Prefs::FlushIfDirty();
    EXPECT_FALSE(fs::exists(nested));  // nothing to write yet
    Prefs::SetInt("k", 1);
    Prefs::FlushIfDirty();
    EXPECT_TRUE(fs::exists(nested));
}

TEST_F(PrefsTest, OpeningAnotherFileFlushesTheFirst) {
    const std::string other = (dir_ / "other.json").string();
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("k", 11);
    // There is no Close before this call. Opening the second file must itself write k = 11 to the
    // first and then drop it from memory, or "k" would leak into the other store.
    ASSERT_TRUE(Prefs::Open(other));
    EXPECT_FALSE(Prefs::HasKey("k"));
    Reopen();  // back to path_
    EXPECT_EQ(Prefs::GetInt("k"), 11);
}

TEST_F(PrefsTest, CorruptFilesAreMovedAsideWithOneLineAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;  // part of the logged line that names what is wrong
    };
    // Each entry pairs the bytes of a file with the words expected in the log; a bad value is
    // named by its key. 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits, and
    // 1e300 is far above the largest float, about 3.4e38. In all of them "k" must end up absent,
    // even where its own value is well formed, as in the files with no version or a newer one.
    const std::vector<Case> cases = {
        {"empty file", "", "parse error"},
        {"truncated", "{\"version\":1,\"int\":{\"k\":", "parse error"},
        {"not json", "level=3\n", "parse error"},
        {"array", "[1,2]", "not an object"},
        {"no version", "{\"int\":{\"k\":1}}", "no version"},
        {"newer version", "{\"version\":2,\"int\":{\"k\":1}}", "version 2"},
        {"unknown section", "{\"version\":1,\"bool\":{\"k\":true}}", "\"bool\""},
        {"section not object", "{\"version\":1,\"int\":[1]}", "\"int\""},
        {"string in int", "{\"version\":1,\"int\":{\"k\":\"1\"}}", "\"k\""},
        {"fraction in int", "{\"version\":1,\"int\":{\"k\":1.5}}", "\"k\""},
        {"int too wide", "{\"version\":1,\"int\":{\"k\":4294967296}}", "\"k\""},
        {"float too wide", "{\"version\":1,\"float\":{\"k\":1e300}}", "\"k\""},
        {"unknown float word", "{\"version\":1,\"float\":{\"k\":\"nan\"}}", "\"k\""},
        {"number as string", "{\"version\":1,\"string\":{\"k\":5}}", "\"k\""},
        {"key in two sections", "{\"version\":1,\"int\":{\"k\":1},\"string\":{\"k\":\"x\"}}",
         "more than one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the element's address, so the loop variable has to stay a
        // reference; a copy would not lie inside the vector.
        const fs::path folder = dir_ / ("case-" + std::to_string(&c - cases.data()));
        const fs::path path = folder / "prefs.json";
        fs::create_directories(folder);
        WriteFile(path, c.bytes);

        hr::LogCapture log;
        ASSERT_TRUE(Prefs::Open(path.string()));
        // Fatal, because the message of a later check reads the first logged line and needs it to
        // exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains(path.string()));
        EXPECT_TRUE(log.Contains("corrupt"));
        EXPECT_TRUE(log.Contains(c.problem)) << log.lines()[0];
        EXPECT_FALSE(Prefs::HasKey("k"));

        EXPECT_FALSE(fs::exists(path));
        auto aside = FilesStartingWith(folder, "prefs.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // Moving aside must keep the damaged bytes exactly as they were, so nothing the user had
        // is lost.
        EXPECT_EQ(ReadFile(folder / aside[0]), c.bytes);

        Prefs::SetInt("fresh", 1);  // the store is usable and writes a good file in its place
        EXPECT_TRUE(Prefs::Save());
        Prefs::Close();
        hr::LogCapture again;
        ASSERT_TRUE(Prefs::Open(path.string()));
        EXPECT_TRUE(again.lines().empty());
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        // The store outlives the loop body, so it is cleared here; otherwise "fresh" and the open
        // path would carry over into the next case.
        Prefs::ResetForTests();
    }
}

TEST_F(PrefsTest, ACorruptFileKeepsItsGoodValuesAndWritesThemBackAtOnce) {
    // In every case "k" is the damaged or doubtful part and must go, while its neighbours survive.
    // A number at the point of the cut is dropped even if it reads well: in `"k":123` more digits
    // may have followed. A key found in two sections is dropped from both. The files that fail to
    // parse carry no version and still give up their values, unlike a well-formed file without
    // one, which yields nothing.
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
        std::vector<std::string> kept;  // "a" = 1, "b" = 2.5, "c" = "x" where kept
    } cases[] = {
        {"one bad value", R"({"version":1,"int":{"a":1,"k":"1"},"float":{"b":2.5},"string":{"c":"x"}})", "\"k\"",
         {"a", "b", "c"}},
        {"unknown section", R"({"version":1,"bool":{"k":true},"int":{"a":1}})", "\"bool\"", {"a"}},
        {"key in two sections", R"({"version":1,"int":{"a":1,"k":2},"string":{"k":"x","c":"x"}})", "more than one",
         {"a", "c"}},
        {"cut short in a number", R"({"float":{"b":2.5},"int":{"a":1,"k":123)", "parse error", {"a", "b"}},
        {"cut short after a section", R"({"float":{"b":2.5},"int":{"a":1},"str)", "parse error", {"a", "b"}},
        {"a broken byte", R"({"float":{"b":2.5},"int":{"a":1,"k"#2},"string":{"c":"x"}})", "parse error", {"a", "b"}},
        {"a nested value", R"({"version":1,"int":{"a":1,"k":[2]}})", "\"k\"", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir_ / ("salvage-" + std::to_string(&c - cases));
        fs::create_directories(folder);
        const fs::path path = folder / "prefs.json";
        WriteFile(path, c.bytes);

        hr::LogCapture log;
        ASSERT_TRUE(Prefs::Open(path.string()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains(path.string()));
        EXPECT_TRUE(log.Contains(c.problem)) << log.lines()[0];
        // The count in the log must match the list: "one bad value" keeps a, b and c, so the line
        // has to say "kept 3 of its values".
        EXPECT_TRUE(log.Contains("kept " + std::to_string(c.kept.size()) + " of its values")) << log.lines()[0];
        auto kept = [&](const char* k) { return std::find(c.kept.begin(), c.kept.end(), k) != c.kept.end(); };
        // The defaults differ from every stored value, so one comparison covers both outcomes: the
        // saved value where the key was kept, the default where it was dropped.
        EXPECT_EQ(Prefs::GetInt("a", -1), kept("a") ? 1 : -1);
        EXPECT_EQ(Prefs::GetFloat("b", -1), kept("b") ? 2.5f : -1);
        EXPECT_EQ(Prefs::GetString("c", "-"), kept("c") ? "x" : "-");
        EXPECT_FALSE(Prefs::HasKey("k"));
        ASSERT_EQ(FilesStartingWith(folder, "prefs.json.corrupt-").size(), 1u);
        EXPECT_EQ(ReadFile(folder / FilesStartingWith(folder, "prefs.json.corrupt-")[0]), c.bytes);

        // Nothing has been set since opening, so this flush writes only if the salvage itself
        // marked the store as changed. The reset and reopening below then read what reached the
        // disk.
        Prefs::FlushIfDirty();  // the end of the first frame: the good values are on disk again
        Prefs::ResetForTests();
        hr::LogCapture again;
        ASSERT_TRUE(Prefs::Open(path.string()));
        EXPECT_TRUE(again.lines().empty());
        EXPECT_EQ(Prefs::GetInt("a", -1), kept("a") ? 1 : -1);
        Prefs::ResetForTests();
    }
}

// A store damaged anywhere: cut short at every length, or one byte broken at every place. Opening
// it never crashes, reports it in one line, and every value it gives back is the one saved (a byte
// broken inside a text can only change that text or its key's name).
TEST_F(PrefsTest, DamageAtAnyByteIsReportedOnceAndNeverGivesAWrongNumber) {
    // Builds one good file with numbers, a float and a text, which is then damaged in memory and
    // written back again and again.
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("currentLevel", 37);
    Prefs::SetInt("totalCoins", 123456);
    Prefs::SetInt("starsOfLevel12", 3);
    Prefs::SetFloat("volume", 0.75f);
    Prefs::SetString("appId", "com_DOT_holdrun");
    Prefs::Close();
    const std::string good = ReadFile(path_);

    auto check = [&](const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        // Clears the copies moved aside by the round before as well as the store file, so each
        // damaged version meets an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(path_, bytes);
        hr::LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_));
        // At most one line and not exactly one, because a byte changed inside a text or a key's
        // name can leave a file that still parses.
        EXPECT_LE(log.lines().size(), 1u);
        for (const auto& [key, value] : {std::pair<const char*, int>{"currentLevel", 37}, {"totalCoins", 123456},
                                         {"starsOfLevel12", 3}}) {
            const int got = Prefs::GetInt(key, -1);
            // Only the saved number or the default will do. If 123456 is cut after "123", the
            // answer has to be -1 and not 123.
            EXPECT_TRUE(got == value || got == -1) << key << " = " << got;
        }
        const float volume = Prefs::GetFloat("volume", -1);
        EXPECT_TRUE(volume == 0.75f || volume == -1) << volume;
        Prefs::ResetForTests();
    };
    for (size_t n = 0; n + 1 < good.size(); ++n) check(good.substr(0, n), "cut to " + std::to_string(n) + " bytes");
    for (size_t i = 0; i < good.size(); ++i) {
        std::string broken = good;
        // Outside quotes '#' is not valid JSON, so it breaks whatever token it lands in; inside
        // quotes it is an ordinary character.
        broken[i] = '#';
        check(broken, "byte " + std::to_string(i) + " broken");
    }
}

TEST_F(PrefsTest, MovingAsideNeverOverwritesAnEarlierCorruptCopy) {
    // Claim this second's and the next second's names so the store has to add a counter.
    std::vector<std::string> taken;
    // Two names are claimed because the clock may tick over between this loop and the Open below.
    // The format has to match the one the store uses for its copies, or there would be no clash to
    // test.
    for (std::time_t t = std::time(nullptr), end = t + 2; t < end; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        taken.push_back(path_ + ".corrupt-" + stamp);
        WriteFile(taken.back(), "earlier copy");
    }
    WriteFile(path_, "{broken");
    ASSERT_TRUE(Prefs::Open(path_));

    for (const std::string& name : taken) EXPECT_EQ(ReadFile(name), "earlier copy");
    auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
    // The two claimed names and the new copy.
    ASSERT_EQ(aside.size(), 3u);
    int found = 0;
    for (const std::string& name : aside) {
        if (ReadFile(dir_ / name) != "{broken") continue;
        ++found;
        // The first clash is resolved by adding "-2". A plain stamp can't end that way, since six
        // digits follow its last hyphen.
        EXPECT_EQ(name.substr(name.size() - 2), "-2") << name;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideLikeACorruptOne) {
    fs::create_directories(path_);  // opens, but reading it fails
    // A file inside the folder shows that the folder was renamed with its contents and not deleted
    // to make room.
    WriteFile(fs::path(path_) / "inside", "kept");
    hr::LogCapture log;
    ASSERT_TRUE(Prefs::Open(path_));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains(path_));
    auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir_ / aside[0] / "inside"), "kept");
    Prefs::SetInt("k", 1);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(PrefsTest, UnusableFolderFailsTheOpenAndLeavesAnInMemoryStore) {
    // A regular file stands where the parent folder should be, so the folder can't be created and
    // no store file can exist below it.
    WriteFile(dir_ / "blocker", "a file where the folder should be");
    const std::string path = (dir_ / "blocker" / "prefs.json").string();
    hr::LogCapture log;
    EXPECT_FALSE(Prefs::Open(path));
    EXPECT_EQ(log.Count(path), 1);
    Prefs::SetInt("k", 2);
    EXPECT_EQ(Prefs::GetInt("k"), 2);
    // With a change pending and nowhere to put it, Save has to report failure, while the value
    // stays readable in memory.
    EXPECT_FALSE(Prefs::Save());
    Prefs::FlushIfDirty();
    EXPECT_EQ(ReadFile(dir_ / "blocker"), "a file where the folder should be");
}

// ---- writing -----------------------------------------------------------------------------------

TEST_F(PrefsTest, WritesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    // NaN never compares equal to itself, so a store that looked for changes with == would see one
    // each time this value was set again.
    Prefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetString("s", "x");
    Prefs::FlushIfDirty();
    ASSERT_TRUE(fs::exists(path_));

    // A marker in the file shows whether anything wrote it again.
    struct NoChange {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)();
    };
    const NoChange noChanges[] = {
        {"nothing", [] {}},
        {"same int", [] { Prefs::SetInt("a", 1); }},
        {"same NaN", [] { Prefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN()); }},
        {"same string", [] { Prefs::SetString("s", "x"); }},
        {"delete missing", [] { Prefs::DeleteKey("missing"); }},
    };
    // Written behind the store's back: the store still believes its own data is on disk, so the
    // marker survives until something counts as a change.
    WriteFile(path_, "marker");
    for (const NoChange& c : noChanges) {
        c.apply();
        Prefs::FlushIfDirty();
        EXPECT_TRUE(Prefs::Save()) << c.what;  // nothing to write counts as saved
        EXPECT_EQ(ReadFile(path_), "marker") << c.what;
    }

    Prefs::SetFloat("f", 0.f);
    Prefs::FlushIfDirty();
    EXPECT_NE(ReadFile(path_), "marker");
    WriteFile(path_, "marker");
    Prefs::SetFloat("f", -0.f);  // a different float, though it compares equal
    Prefs::FlushIfDirty();
    EXPECT_NE(ReadFile(path_), "marker");

    Prefs::DeleteAll();
    // Writes the emptied store first, so that the second DeleteAll finds no change pending and
    // Close has no reason to replace the marker.
    Prefs::FlushIfDirty();
    WriteFile(path_, "marker");
    Prefs::DeleteAll();  // already empty
    Prefs::Close();
    EXPECT_EQ(ReadFile(path_), "marker");
}

TEST_F(PrefsTest, FailedWriteIsLoggedOnceKeepsTheOldFileAndIsRetried) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    ASSERT_TRUE(Prefs::Save());
    const std::string saved = ReadFile(path_);

    // A save goes through path_ + ".tmp", and a folder of that name makes opening it for writing
    // fail with EISDIR, the error the log is expected to name.
    fs::create_directories(path_ + ".tmp");  // the temporary cannot be created
    Prefs::SetInt("a", 2);
    hr::LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    Prefs::FlushIfDirty();
    Prefs::FlushIfDirty();
    ASSERT_EQ(log.lines().size(), 1u);  // every frame retries, the log says it once
    EXPECT_TRUE(log.Contains(path_));
    EXPECT_TRUE(log.Contains(std::strerror(EISDIR))) << log.lines()[0];
    // The failure comes before the real file is touched, so the last good save is still there in
    // full.
    EXPECT_EQ(ReadFile(path_), saved);

    fs::remove(path_ + ".tmp");
    // No value was set since the failures. This flush writes only because a failed save leaves the
    // change pending, and the reopening below finds a = 2.
    Prefs::FlushIfDirty();
    EXPECT_EQ(log.lines().size(), 2u);  // and that it recovered
    Prefs::ResetForTests();
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

TEST_F(PrefsTest, StaleTemporaryFromAKillIsIgnoredAndReplaced) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Prefs::Close();
    // The leftover holds a = 99, so reading it by mistake would show at once in the value checked
    // after opening.
    WriteFile(path_ + ".tmp", "{\"version\":1,\"int\":{\"a\":99, \"half written");

    hr::LogCapture log;
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    Prefs::SetInt("a", 2);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(log.lines().empty());
    // A completed save leaves no temporary behind, not even one that an earlier process had
    // abandoned.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 2);
}

#ifndef __EMSCRIPTEN__
namespace {

// The child's endless saving: every state it writes has a == b == n, a pad of n % 997 bytes and the
// keys k1..kn, so any torn or mixed file shows up as an inconsistent state.
[[noreturn]] void RewriteForever(const std::string& path, int readyFd) {
    // The child shares the parent's stderr, so its log lines would mix with the test's output.
    hr::LogToStderr(false);
    // _exit skips the exit handlers and the flushing of stdio buffers that the child copied from
    // the parent. The codes 2, 3 and 4 tell which step failed; on Linux they show up in the raw
    // wait status times 256, so 3 is printed as 768.
    if (!Prefs::Open(path)) _exit(2);
    bool told = false;
    // Counting goes on from the value on disk: if the last round ended at 120, this one starts at
    // 121. That keeps the keys k1 to kn without gaps across rounds.
    for (int n = Prefs::GetInt("a") + 1;; ++n) {
        Prefs::SetInt("a", n);
        // The changing length makes the file grow and shrink, so leftovers of a longer save could
        // not hide behind a shorter one. At n = 997 the pad is empty again.
        Prefs::SetString("pad", std::string(static_cast<size_t>(n % 997), 'x'));
        Prefs::SetInt("k" + std::to_string(n), n);
        Prefs::SetInt("b", n);
        if (!Prefs::Save()) _exit(3);
        // Reports only after the first save has succeeded, which lets the parent expect a higher
        // number on disk than in the round before.
        if (!told) {
            if (write(readyFd, "r", 1) != 1) _exit(4);
            close(readyFd);
            told = true;
        }
    }
}

}  // namespace

TEST_F(PrefsTest, KillDuringSavingAlwaysLeavesACompleteFile) {
    // Saves state 0 by the same rules the child follows, so its first state is n = 1. Closing it
    // before the loop means no change is pending in the parent when it forks.
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 0);
    Prefs::SetString("pad", "");
    Prefs::SetInt("b", 0);
    Prefs::Close();

    std::minstd_rand rng(20240611);
    int last = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            RewriteForever(path_, ready[1]);
        }
        // The parent has to give up its own copy of the write end. If the child died early, the
        // read below would otherwise wait forever instead of returning 0 at the end of the pipe.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the writer never saved";  // it is in its loop now
        close(ready[0]);
        // Waits 0 to 3000 microseconds, so the kill lands at different points of a save. The fixed
        // seed repeats the same delays on each run, though not the same points.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3001));
        // SIGKILL can't be caught, so the child gets no chance to finish or tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child also makes sure it is gone before the parent opens the same file.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << status;

        hr::LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_EQ(log.Count("corrupt"), 0);
        EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.corrupt").empty());
        const int n = Prefs::GetInt("a", -1);
        ASSERT_GT(n, last);  // the save the child reported is on disk
        EXPECT_EQ(Prefs::GetInt("b", -2), n);
        // For n = 1000 the pad must be 3 bytes long. A file mixing two states would fail here or
        // in the check of "b".
        EXPECT_EQ(Prefs::GetString("pad", "?").size(), static_cast<size_t>(n % 997));
        for (int k = 1; k <= n; ++k) ASSERT_EQ(Prefs::GetInt("k" + std::to_string(k), -1), k);
        // The child may have been killed with the next key set in memory or half written, and that
        // unfinished state must not show.
        EXPECT_FALSE(Prefs::HasKey("k" + std::to_string(n + 1)));
        last = n;
        Prefs::ResetForTests();
    }
}
#endif

// ---- where the data lives ----------------------------------------------------------------------

TEST(PrefsDataDirTest, FollowsXdgDataHomeThenHome) {
    // Copies the text, since a later setenv may invalidate the pointer from getenv. The optional
    // keeps a variable that was unset apart from one that was empty.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins. Unset, empty and relative values all fall back to the folder
    // under HOME.
    for (Case c :
         {Case{"/data", "/home/p", "/data/holdrun"}, Case{nullptr, "/home/p", "/home/p/.local/share/holdrun"},
          Case{"", "/home/p", "/home/p/.local/share/holdrun"},
          Case{"relative/dir", "/home/p", "/home/p/.local/share/holdrun"}}) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        // The message picks a substitute for nullptr, which must not be streamed as a string. The
        // check is not fatal, so the variables below are restored even when a case fails.
        EXPECT_EQ(Prefs::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }

    // The environment belongs to the whole process, so later tests would see the changed values. A
    // variable that was unset before is removed again, not set to empty.
    if (xdg)
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (home)
        setenv("HOME", home->c_str(), 1);
    else
        unsetenv("HOME");
}
