// The HTTPS client against a local server with a certificate of its own authority: replies and
// statuses, certificate checks, refused addresses, time-outs, the size cap, delivery between frames,
// cancelling. Native only: the browser build gets its own backend.
#ifndef __EMSCRIPTEN__
#include "platform/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "TestCertificates.h"
#include "platform/native/CurlHttp.h"
#include "support/Files.h"
#include "support/Recorder.h"

namespace hr::test {
namespace {

// One TLS server on its own thread serves the whole suite, because certificates and start-up are
// costly, while each test gets a new curl backend. Tests build a request with To and usually run
// it through Fetch. Lockstep is on by default, so a frame waits for replies and results do not
// depend on network speed.
class HttpTest : public RuntimeTest {
protected:
    static void SetUpTestSuite() {
        // Clients here hang up early on time-outs, size caps and cancels. A write to such a closed
        // connection raises SIGPIPE, which would end the test process by default.
        signal(SIGPIPE, SIG_IGN);
        dir_ = new TempDir("http");
        ASSERT_EQ(tools::WriteTestCertificates(dir_->str() + "/certs", &certs_), "");
        // A second, unrelated authority, used to show that a valid but wrong one is not accepted.
        tools::CertificateFiles other;
        ASSERT_EQ(tools::WriteTestCertificates(dir_->str() + "/other", &other), "");
        otherCa_ = other.caFile;
        server_ = new httplib::SSLServer(certs_.certFile.c_str(), certs_.keyFile.c_str());
        server_->set_tcp_nodelay(true);
        server_->Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_->Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the body starts with a zero byte, and a plain C string
            // would end there.
            res.set_content(std::string("\0\x01\xff\0", 4), "application/octet-stream");
        });
        server_->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Waits up to 100 times 10 ms, about a second, in short steps so that stopping_ can
            // end it early.
            for (int i = 0; i < 100 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 3 MiB, or 3145728 bytes, which is over the default cap of 2097152.
            res.set_content(std::string(size_t(3) << 20, 'x'), "text/plain");
        });
        server_->Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            // Sends the same 3 MiB as 48 blocks of 64 KiB without announcing a length, so the
            // client can only notice the excess by counting what arrives. The counter lives in the
            // lambda and starts at 0 for each response.
            res.set_chunked_content_provider("text/plain", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (sent >= (size_t(3) << 20)) return sink.done(), true;
                std::string block(64 * 1024, 'y');
                sent += block.size();
                return sink.write(block.data(), block.size());
            });
        });
        server_->Get("/hit", [](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("counted", "text/plain");
        });
        // Binding happens before the thread starts, so port_ is known before any test builds an
        // address. The system picks a free port, which lets several runs share a machine.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = new std::thread([] { server_->listen_after_bind(); });
    }
    static void TearDownTestSuite() {
        // Set first so that a slow handler still running returns soon. The thread must be joined
        // before the server it runs on is deleted.
        stopping_ = true;
        server_->stop();
        thread_->join();
        delete thread_;
        delete server_;
        delete dir_;
    }
    void SetUp() override {
        RuntimeTest::SetUp();
        Http::SetBackend(MakeCurlHttpBackend());
        Http::SetLockstep(true);
    }
    void TearDown() override {
        Http::SetBackend(nullptr);
        Http::SetLockstep(false);
        RuntimeTest::TearDown();
    }
    // Trusts the test server's own authority unless told otherwise; an empty ca leaves the
    // system's authorities in charge.
    static HttpRequest To(const std::string& path, const std::string& ca = certs_.caFile) {
        HttpRequest r;
        r.url = "https://127.0.0.1:" + std::to_string(port_) + path;
        r.caFile = ca;
        r.timeoutSeconds = 5;
        return r;
    }
    static HttpReply Fetch(HttpRequest r) {
        auto call = Http::Get(std::move(r));
        // Waits longer than the 5 s a request from To may take, so a stuck request ends with its
        // own time-out error before this wait gives up.
        Http::WaitForAll(10);
        EXPECT_TRUE(call->done());
        return call->reply();
    }

    static inline TempDir* dir_ = nullptr;
    static inline tools::CertificateFiles certs_;
    static inline std::string otherCa_;
    static inline httplib::SSLServer* server_ = nullptr;
    static inline std::thread* thread_ = nullptr;
    static inline int port_ = 0;
    // Atomic because the handlers read and write these on the server's threads while the tests use
    // them on their own.
    static inline std::atomic<bool> stopping_{false};
    static inline std::atomic<int> hits_{0};
};

TEST_F(HttpTest, RepliesCarryTheirBodyAndStatus) {
    HttpReply text = Fetch(To("/text"));
    EXPECT_TRUE(text.ok()) << text.error;
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, "hello");
    EXPECT_EQ(Fetch(To("/bytes")).body, std::string("\0\x01\xff\0", 4));
    HttpReply missing = Fetch(To("/missing"));
    // A 404 is still a complete answer: the transport succeeded and the body is kept, and only
    // ok() turns false.
    EXPECT_TRUE(missing.transportOk());
    EXPECT_FALSE(missing.ok()) << "a status outside 2xx is no success";
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not here");
}

TEST_F(HttpTest, TheServerIsVerifiedAlways) {
    HttpReply system = Fetch(To("/text", ""));
    EXPECT_FALSE(system.transportOk()) << "the system's authorities do not know the test server";
    HttpReply other = Fetch(To("/text", otherCa_));
    EXPECT_FALSE(other.transportOk());
    // With the certificate refused, no HTTP exchange takes place, so there is neither a status nor
    // a body.
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(other.body.empty());
    HttpRequest byName = To("/text");
    byName.url = "https://localhost:" + std::to_string(port_) + "/text";
    EXPECT_TRUE(Fetch(byName).ok()) << "the certificate names localhost as well";
}

TEST_F(HttpTest, OnlyAbsoluteHttpsAddressesAreFetched) {
    // The counter is shared by the suite, so only its change counts; it shows that no refused
    // address reached the handler.
    int before = hits_;
    // Besides wrong schemes and missing hosts, the list has a line break, which could smuggle an
    // extra header into the request, and a bare space, which would split the request line.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(port_) + "/hit", std::string("ftp://x/y"),
                                   std::string("https://"), std::string("https:///hit"), std::string("/hit"),
                                   "https://127.0.0.1:" + std::to_string(port_) + "/hit\r\nX: y",
                                   "https://127.0.0.1:" + std::to_string(port_) + "/h it"}) {
        HttpRequest r = To("/");
        r.url = url;
        HttpReply reply = Fetch(r);
        EXPECT_FALSE(reply.transportOk()) << url;
    }
    EXPECT_EQ(hits_, before);
    // Schemes and host names ignore case, so capitals must not cause a refusal.
    EXPECT_TRUE(Http::IsHttpsAddress("HTTPS://Example.org/a?b=c"));
}

TEST_F(HttpTest, ASlowServerEndsInATimeOut) {
    HttpRequest r = To("/slow");
    // Well below the second that /slow takes. Ending in under 0.9 s shows that the client gave up
    // and did not wait for the answer.
    r.timeoutSeconds = 0.3;
    auto start = std::chrono::steady_clock::now();
    HttpReply reply = Fetch(r);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(reply.transportOk());
    // The first letter is left out so that "Timed out" and "timed out" both match.
    EXPECT_NE(reply.error.find("imed out"), std::string::npos) << reply.error;
    EXPECT_LT(took, 0.9);
}

TEST_F(HttpTest, RepliesOverTheSizeCapFailWithOrWithoutALength) {
    for (const char* path : {"/big", "/bigchunked"}) {
        HttpReply reply = Fetch(To(path));
        EXPECT_FALSE(reply.transportOk()) << path;
        EXPECT_NE(reply.error.find("larger than 2097152 bytes"), std::string::npos) << path << ": " << reply.error;
        // Bytes received before the cap was hit are not handed over as if they were the reply.
        EXPECT_TRUE(reply.body.empty());
    }
    HttpRequest small = To("/text");
    // "hello" has 5 bytes, one more than this request allows.
    small.maxBytes = 4;
    EXPECT_FALSE(Fetch(small).transportOk());
}

TEST_F(HttpTest, InLockstepARequestIsAnsweredAtTheStartOfTheNextFrame) {
    auto call = Http::Get(To("/text"));
    EXPECT_FALSE(call->done());
    // A single frame is enough even over a real connection, because in lockstep the frame waits
    // for the reply.
    Frame();
    ASSERT_TRUE(call->done());
    EXPECT_EQ(call->reply().body, "hello");
}

TEST_F(HttpTest, WithoutLockstepFramesNeverWaitForTheNetwork) {
    Http::SetLockstep(false);
    HttpRequest r = To("/slow");
    auto call = Http::Get(r);
    auto start = std::chrono::steady_clock::now();
    Frames(3);
    // Three frames that waited for /slow would take about a second, so half a second tells the two
    // apart.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_FALSE(call->done());
    auto fast = Http::Get(To("/text"));
    while (!fast->done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) Frame();
    EXPECT_TRUE(fast->done()) << "replies arrive while the slow one is still out";
    EXPECT_FALSE(call->done());
    Http::WaitForAll(5);
    EXPECT_EQ(call->reply().body, "late");
}

TEST_F(HttpTest, ACallNobodyHoldsStillRunsButResetCancelsEverything) {
    int before = hits_;
    // Fire-and-forget requests rely on this: the request lives on in the client, not in the
    // returned handle.
    Http::Get(To("/hit"));  // dropped at once, as a stopped routine drops it
    Http::WaitForAll(5);
    EXPECT_EQ(hits_, before + 1);

    auto slow = Http::Get(To("/slow"));
    // Cancelled calls are finished by the time Reset returns, with no frame needed, so nothing can
    // be delivered into the next game.
    Runtime::Get().Reset();
    EXPECT_TRUE(slow->done());
    EXPECT_EQ(slow->reply().error, "cancelled");
    EXPECT_EQ(Http::InFlight(), 0u);
    auto again = Http::Get(To("/slow"));
    again->Cancel();
    EXPECT_EQ(again->reply().error, "cancelled");
}

// A port that was free a moment ago: nothing listens there.
int ClosedPort() {
    // The address is zeroed, so it asks for port 0 and bind picks a free one, which getsockname
    // then reads back. The socket never listens, and closing it leaves the port unused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(HttpTest, NoServerIsATransportError) {
    int port = ClosedPort();
    HttpRequest r = To("/text");
    r.url = "https://127.0.0.1:" + std::to_string(port) + "/text";
    HttpReply reply = Fetch(r);
    EXPECT_FALSE(reply.transportOk());
    // Status 0 marks a request that got no HTTP answer at all, as with a refused certificate.
    EXPECT_EQ(reply.status, 0);
}

// Runs without the fixture, so it needs neither server nor runtime. Even a request that cannot be
// sent fails only at Deliver, so callers can count on Get never finishing a call before it
// returns.
TEST(HttpWithoutBackend, RequestsFailAtTheNextDelivery) {
    Http::SetBackend(nullptr);
    HttpRequest r;
    r.url = "https://example.org/";
    auto call = Http::Get(r);
    EXPECT_FALSE(call->done());
    Http::Deliver();
    ASSERT_TRUE(call->done());
    EXPECT_EQ(call->reply().error, "no HTTP client on this platform");
}

}  // namespace
}  // namespace hr::test
#endif
