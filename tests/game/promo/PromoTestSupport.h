// Shared by the cross-promotion tests: the promotion test server run as a child process on a free
// port, a client for its /_admin/ controls and its request log, and a fixture that starts every
// test from a clean engine, a clean saved-settings store and a server without faults.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reflect/Json.h"
#include "support/Files.h"

namespace hr::game {
class AppPromoButton;
class AppPromoCanvas;
}  // namespace hr::game

namespace hr::test {

/// One request as the server logged it.
struct LoggedRequest {
    std::string request;  ///< "registernewappid", ..., or "pictures"
    std::string platform;
    std::string target;   ///< path and query as sent
    json params;          ///< the query, decoded
    std::string outcome;  ///< "200", "reset", "5xx 503", ...
    std::string Param(const char* key) const { return params.value(key, std::string()); }
};

/// The promotion server, started once for the whole test program.
class PromoServerProcess {
public:
    static PromoServerProcess& Get();
    void Start();  ///< fails the test program when the server cannot start
    void Stop();
    const std::string& root() const { return root_; }
    const std::string& caFile() const { return caFile_; }

    void Fault(const std::string& request, const std::string& mode);
    void Reply(const std::string& request, const std::string& body);
    void Clear();
    std::vector<LoggedRequest> Log();
    /// The logged requests of one name.
    std::vector<LoggedRequest> Log(const std::string& request);

private:
    std::string Admin(const std::string& pathAndQuery);
    int pid_ = 0;
    int port_ = 0;
    std::string root_, caFile_;
    TempDir* state_ = nullptr;
};

/// A clean engine, saved settings and server for each test; scenes from tests/fixtures/promo.
class PromoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Load(const std::string& fixture);
    static void Frame(double dt = 1.0 / 60.0);
    static void Frames(int n, double dt = 1.0 / 60.0);
    /// Frames until `done` holds or `maxFrames` have run; whether it held.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
    /// Frames until no request has been in flight for a few frames (the chains have settled).
    void Settle(int maxFrames = 600);
    static PromoServerProcess& server() { return PromoServerProcess::Get(); }
    /// The three buttons, by frame index.
    std::vector<game::AppPromoButton*> Buttons() const;
    static game::AppPromoCanvas* Canvas();
    /// adReadyEvent's indices since the test began.
    std::vector<int> readies;
    static constexpr const char* kDeviceId = "ab-CD_12:34";  ///< cleaned: abCD1234
    TempDir data_{"promo-data"};
};

}  // namespace hr::test
