// The device identifier: made once per install, kept in the data folder, replaced when unusable.
#include "platform/DeviceId.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/Log.h"
#include "support/Files.h"

namespace hr::test {
namespace {

// Opens the identifier store on a temporary folder, then compares what Get returns with the
// device-id file and the log. The store is static state shared by the tests, so it is reset after
// each one, and within a test wherever a new run of the program is imitated.
class DeviceIdTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceId::ResetForTests(); }
    TempDir dir_{"deviceid"};
};

TEST_F(DeviceIdTest, MadeOnceAndTheSameOnEveryLaterRun) {
    DeviceId::Open(dir_.str());
    std::string id = DeviceId::Get();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
    EXPECT_EQ(ReadFile(dir_.path() / "device-id"), id + "\n");
    // Forgets the identifier held in memory, so the same value afterwards has to come from the
    // file.
    DeviceId::ResetForTests();
    DeviceId::Open(dir_.str());
    EXPECT_EQ(DeviceId::Get(), id);

    TempDir other("deviceid-other");
    DeviceId::Open(other.str());
    EXPECT_NE(DeviceId::Get(), id) << "another install, another identifier";
}

TEST_F(DeviceIdTest, AKeptIdentifierIsUsedAsItIs) {
    // The text is not in the generated form, yet it is kept; only the newline is dropped.
    WriteFile(dir_.path() / "device-id", "Ab-12_cd!\n");
    DeviceId::Open(dir_.str());
    EXPECT_EQ(DeviceId::Get(), "Ab-12_cd!");
}

TEST_F(DeviceIdTest, AnUnusableFileIsReplacedAndSaysSo) {
    for (const std::string& bad : {std::string(), std::string("two words"), std::string(200, 'a'), std::string("\x01\x02")}) {
        WriteFile(dir_.path() / "device-id", bad);
        // A new capture per pass, so an earlier pass's message cannot satisfy the check.
        LogCapture log;
        DeviceId::Open(dir_.str());
        EXPECT_TRUE(log.Contains("holds no usable identifier")) << bad;
        EXPECT_EQ(DeviceId::Get().size(), 36u);
        EXPECT_EQ(ReadFile(dir_.path() / "device-id"), DeviceId::Get() + "\n");
        DeviceId::ResetForTests();
    }
}

TEST_F(DeviceIdTest, WithoutAFolderItLastsForTheProcess) {
    LogCapture log;
    DeviceId::Open((dir_.path() / "missing" / "deeper").string());
    EXPECT_TRUE(log.Contains("cannot write"));
    EXPECT_EQ(DeviceId::filePath(), "");
    std::string id = DeviceId::Get();
    EXPECT_EQ(DeviceId::Get(), id);
}

}  // namespace
}  // namespace hr::test
