// The promotion server process, its controls, and the cross-promotion tests' fixture.
#include "PromoTestSupport.h"

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "game/GameSetup.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoFrame.h"
#include "game/promo/PromoProtocol.h"
#include "platform/DeviceId.h"
#include "platform/Http.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/native/CurlHttp.h"

// POSIX leaves it to the program to declare this variable; it hands the child the same environment
// as the tests.
extern char** environ;

namespace hr::test {

PromoServerProcess& PromoServerProcess::Get() {
    static PromoServerProcess p;
    return p;
}

// Starts the child with its standard output on a pipe, then blocks until the first line tells the
// address and certificate file. Returning without a failure therefore means the server has
// announced itself and root() and caFile() are set.
void PromoServerProcess::Start() {
    state_ = new TempDir("promo-server");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child gets only the writing side, as its standard output; the reading side belongs to
    // this process.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string exe = HR_PROMO_SERVER_EXE, state = state_->str();
    // The stall outlasts the client's time-out (a second in these tests).
    std::vector<std::string> args = {exe, "--state", state, "--stall", "2"};
    std::vector<char*> argv;
    // The pointers refer to the strings in args, so args must stay unchanged until posix_spawn has
    // returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ), 0) << exe;
    posix_spawn_file_actions_destroy(&actions);
    // Once this copy of the writing end is closed, a child that dies without printing gives end of
    // file below. With it open, fgets would wait for ever.
    close(out[1]);
    // The first line says where it listens; the rest (one line per request) is read by nobody, so
    // the pipe is handed to /dev/null-like draining by closing our end after the first line.
    FILE* lines = fdopen(out[0], "r");
    char first[512] = {};
    ASSERT_TRUE(fgets(first, sizeof first, lines)) << "promo-server printed nothing";
    fclose(lines);
    char url[256] = {}, ca[256] = {};
    // Each field reads at most 255 characters, leaving room for the final zero in the 256-byte
    // buffers. The result must be 2, so both the address and the file were found.
    ASSERT_EQ(std::sscanf(first, "promo-server: listening on %255s ca %255s", url, ca), 2) << first;
    root_ = url;
    caFile_ = ca;
    // The port is whatever follows the last colon, so a root ending in ":8443" gives 8443.
    port_ = std::atoi(root_.substr(root_.rfind(':') + 1).c_str());
}

void PromoServerProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for the child to be gone before its state directory is deleted below, as it may
        // still write there while shutting down. Clearing the pid makes a second call harmless.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    delete state_;
    state_ = nullptr;
}

std::string PromoServerProcess::Admin(const std::string& pathAndQuery) {
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(caFile_.c_str());
    client.enable_server_certificate_verification(true);
    auto res = client.Get(("/_admin/" + pathAndQuery).c_str());
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // Without any response the caller gets an empty text, which Log() turns into an empty list.
    EXPECT_TRUE(res && res->status == 200) << pathAndQuery;
    return res ? res->body : "";
}

void PromoServerProcess::Fault(const std::string& request, const std::string& mode) {
    Admin("fault?request=" + game::promo::PercentEncode(request) + "&mode=" + mode);
}

void PromoServerProcess::Reply(const std::string& request, const std::string& body) {
    // The body is usually JSON, whose quotes, brackets and commas have to be encoded to pass
    // through a query.
    Admin("reply?request=" + request + "&body=" + game::promo::PercentEncode(body));
}

void PromoServerProcess::Clear() { Admin("clear"); }

std::vector<LoggedRequest> PromoServerProcess::Log() {
    std::vector<LoggedRequest> out;
    std::string text = Admin("log");
    size_t start = 0;
    // Each entry ends with a newline; text after the last newline is not parsed, so an empty log
    // gives an empty list.
    for (size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start)) {
        json line = json::parse(text.substr(start, nl - start));
        out.push_back({line["request"], line["platform"], line["target"], line["params"], line["outcome"]});
    }
    return out;
}

std::vector<LoggedRequest> PromoServerProcess::Log(const std::string& request) {
    std::vector<LoggedRequest> out;
    for (LoggedRequest& r : Log())
        if (r.request == request) out.push_back(r);
    return out;
}

namespace {

// Once for the program: the engine and the game's types, the server, the HTTPS backend
// answering in the frame after each request, short time-outs.
class PromoEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // An ignored signal stays ignored in a spawned child, so this has to come before Start().
        // The server keeps printing after our end of the pipe is closed, and the signal would
        // otherwise end it at its next line.
        signal(SIGPIPE, SIG_IGN);
        game::InitGame();
        ASSERT_TRUE(Content::SetDir(Content::DefaultDir()));
        // Comes before the settings below, because the address and the certificate file are known
        // only once the server has announced them.
        PromoServerProcess::Get().Start();
        Http::SetBackend(MakeCurlHttpBackend());
        Http::SetLockstep(true);
        Settings::Set("promo.base", PromoServerProcess::Get().root());
        Settings::Set("promo.ca", PromoServerProcess::Get().caFile());
        Settings::Set("promo.timeout", "1");
    }
    void TearDown() override {
        // The engine is emptied while the backend and the server still exist, so objects being
        // torn down do not find them gone.
        Runtime::Get().Reset();
        Http::SetBackend(nullptr);
        PromoServerProcess::Get().Stop();
    }
};

// Registered while the program's static objects are set up, before the tests run. GoogleTest takes
// ownership of the object, so it is never deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new PromoEnvironment);

}  // namespace

void PromoTest::SetUp() {
    Runtime::Get().Reset();
    Prefs::ResetForTests();
    UrlOpener::ClearOpened();
    // Written before DeviceId::Open(), which is given the same directory, so that each test runs
    // with this known ID.
    WriteFile(data_.path() / "device-id", std::string(kDeviceId) + "\n");
    DeviceId::Open(data_.str());
    server().Clear();
    readies.clear();
    game::AppPromoButton::adReadyEvent.Subscribe([this](int index) { readies.push_back(index); });
}

void PromoTest::TearDown() {
    Runtime::Get().Reset();
    Prefs::ResetForTests();
    DeviceId::ResetForTests();
}

void PromoTest::Load(const std::string& fixture) {
    Status loaded = Runtime::Get().LoadSceneNow(std::string(HR_FIXTURES_DIR) + "/promo/" + fixture, LoadSceneMode::Single);
    ASSERT_TRUE(loaded) << loaded.ToString();
}

void PromoTest::Frame(double dt) { Runtime::Get().Frame(dt); }

void PromoTest::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

bool PromoTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Asked before each frame, so a condition that already holds costs no frame. After the
        // last frame it is asked once more: a limit of 10 means up to 11 checks.
        if (done()) return true;
        Frame();
    }
    return done();
}

// Every step of a chain starts its request in the frame its predecessor's reply arrived, so a few
// frames in a row with nothing in flight mean the chains are done.
void PromoTest::Settle(int maxFrames) {
    int quiet = 0;
    for (int i = 0; i < maxFrames && quiet < 4; ++i) {
        Frame();
        // A single busy frame sets the count back to 0, so the four quiet frames must be
        // consecutive. If maxFrames runs out first, the loop ends without reporting a failure.
        quiet = Http::InFlight() == 0 ? quiet + 1 : 0;
    }
}

std::vector<game::AppPromoButton*> PromoTest::Buttons() const {
    // The list has three entries in every case, null where there is no canvas or no such frame, so
    // tests may index 0 to 2 but must check for null.
    std::vector<game::AppPromoButton*> out(3, nullptr);
    game::AppPromoCanvas* canvas = Canvas();
    if (!canvas) return out;
    for (size_t i = 0; i < 3 && i < canvas->appPromoFrames.size(); ++i)
        out[i] = game::AppPromoCanvas::ButtonOf(canvas->appPromoFrames[i].get());
    return out;
}

game::AppPromoCanvas* PromoTest::Canvas() {
    if (game::AppPromoCanvas* c = game::AppPromoCanvas::instance.get()) return c;
    // Used while the static instance is not set: it looks at the root objects of the loaded scenes
    // only, not at their children.
    for (auto& scene : Runtime::Get().scenes())
        for (GameObject* root : scene->roots)
            if (auto* c = root->GetComponent<game::AppPromoCanvas>()) return c;
    return nullptr;
}

}  // namespace hr::test
