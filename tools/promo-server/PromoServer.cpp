// The promotion test server: routes, the protocol's answers from the data folder, fault modes, the log.
#include "PromoServer.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "GifWriter.h"
#include "TestCertificates.h"

namespace hr::tools {
namespace {

using json = nlohmann::json;

// Answers the protocol over TLS on a background thread while tests change its behaviour as it
// runs. Start loads the data, makes the certificates, adds the routes and binds before that thread
// listens, so handlers read the app and category maps without a lock. A protocol request goes from
// Serve through Answer, a canned reply if one is set, ApplyFault and Record; pictures skip the
// canned replies, and admin requests skip both faults and log. Faults, replies, log and stop flag
// share one non-recursive mutex, so a method holding it must not call another that locks.
const char* kPlatforms[] = {"prod_Android", "prod"};

// `ok` reports whether the file could be opened, so an empty file gives true and an empty string.
std::string ReadFile(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Store identifiers travel with "." written as "_DOT_".
std::string Unescape(std::string id) {
    // Searching resumes just after the inserted dot: in "a_DOT_b" the match at 1 becomes "a.b" and
    // the next search starts at 2.
    for (size_t at = id.find("_DOT_"); at != std::string::npos; at = id.find("_DOT_", at + 1)) id.replace(at, 5, ".");
    return id;
}

// A missing parameter arrives as an empty string and is refused here. "com_DOT_x" passes while
// "com.x" does not. The cast matters because isalnum is undefined for negative char values.
bool IsPlainWord(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A GIF far larger than a client should accept, yet small on the wire (one flat frame).
std::string HugeGif() {
    GifWriter gif(4096, 2048, {{255, 125, 186}, {46, 214, 196}});
    gif.AddFrame(std::vector<uint8_t>(size_t(4096) * 2048, 0), 10);
    return gif.Finish();
}

std::string ManyFramesGif() {
    GifWriter gif(8, 8, {{255, 125, 186}, {46, 214, 196}});
    // f & 1 fills the frames with 0 and 1 in turn, so each differs from the one before.
    for (int f = 0; f < 250; ++f) gif.AddFrame(std::vector<uint8_t>(64, uint8_t(f & 1)), 2);
    return gif.Finish();
}

// The match is case-sensitive. The size test comes first because size() - 4 would wrap around for
// a shorter name.
const char* ContentTypeOf(const std::string& file) {
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".gif") == 0) return "image/gif";
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".png") == 0) return "image/png";
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".jpg") == 0) return "image/jpeg";
    return "application/octet-stream";
}

}  // namespace

// SetFault accepts just these names, plus "none". A name added here also needs a branch in
// ApplyFault, or the normal reply goes out with the mode merely logged.
const std::vector<std::string>& PromoServer::FaultModes() {
    static const std::vector<std::string> modes = {"reset",  "stall",  "5xx",          "5xx-body",      "garbage",
                                                   "oversized", "oversized-chunked", "quoted", "http-picture",
                                                   "truncated-gif", "huge-gif", "many-frames-gif"};
    return modes;
}

PromoServer::PromoServer(PromoServerOptions options) : options_(std::move(options)) {}

// The thread must be joined before thread_ is destroyed, as destroying a joinable std::thread ends
// the process. After an explicit Stop there is no thread left to join.
PromoServer::~PromoServer() { Stop(); }

std::string PromoServer::rootUrl() const { return "https://" + options_.host + ":" + std::to_string(port_) + "/"; }

std::string PromoServer::LoadData() {
    bool ok = false;
    std::string path = options_.dataDir + "/apps.json";
    std::string text = ReadFile(path, &ok);
    if (!ok) return "cannot read " + path;
    // With exceptions turned off, bad JSON comes back as a discarded value; the try block below is
    // for missing keys and wrong types.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return path + ": not a JSON object";
    try {
        for (auto& [id, a] : doc.at("apps").items()) {
            App app;
            app.enabled = a.value("enabled", false);
            app.category = a.value("category", "");
            app.picture = a.value("picture", "");
            app.orientation = a.value("orientation", "Landscape");
            apps_[id] = app;
        }
        for (auto& [id, list] : doc.at("categories").items()) categories_[id] = list.get<std::vector<std::string>>();
    } catch (const json::exception& e) {
        return path + ": " + e.what();
    }
    return "";
}

std::string PromoServer::Start() {
    if (std::string err = LoadData(); !err.empty()) return err;
    CertificateFiles certs;
    if (std::string err = WriteTestCertificates(options_.stateDir, &certs); !err.empty()) return err;
    caFile_ = certs.caFile;
    hugeGif_ = HugeGif();
    manyFramesGif_ = ManyFramesGif();
    // The constructor loads both files, so they must be written before this point.
    server_ = std::make_unique<httplib::SSLServer>(certs.certFile.c_str(), certs.keyFile.c_str());
    if (!server_->is_valid()) return "cannot set up TLS with " + certs.certFile;
    server_->set_keep_alive_timeout(2);
    server_->set_tcp_nodelay(true);  // no 40 ms wait between a reply's header and body
    Route();
    // For port 0 the system's choice is stored at once; a fixed port is stored first and bound in
    // the condition below. Binding on the caller's thread means rootUrl() is right, and bind
    // errors are known, when Start returns.
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host) : options_.port;
    if (port_ <= 0 || (options_.port != 0 && !server_->bind_to_port(options_.host, options_.port)))
        return "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    thread_ = std::make_unique<std::thread>([this] { server_->listen_after_bind(); });
    return "";
}

void PromoServer::Stop() {
    {
        // Set before the join, so a stalled handler notices within about 20 ms instead of holding
        // up shutdown for its full wait. The lock ends with this block because handlers need it to
        // finish while join waits.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (server_) server_->stop();
    if (thread_ && thread_->joinable()) thread_->join();
    thread_.reset();
}

void PromoServer::Route() {
    for (const char* platform : kPlatforms) {
        std::string p = platform;
        // `p` is captured by value since the handler outlives the loop. The group becomes
        // req.matches[1], the request name that Serve looks up.
        server_->Get("/" + p + "/([a-z]+)", [this, p](const httplib::Request& req, httplib::Response& res) { Serve(req, res, p); });
    }
    // One dot and no slash can match, so a picture must lie directly in the pictures folder, with
    // a lower-case extension.
    server_->Get("/pictures/([A-Za-z0-9_-]+\\.[a-z]+)",
                 [this](const httplib::Request& req, httplib::Response& res) { ServePicture(req, res); });
    server_->Get("/_admin/([a-z]+)", [this](const httplib::Request& req, httplib::Response& res) { Admin(req, res); });
    // The browser build's requests come from the page's own origin: let any page read the replies.
    server_->set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Access-Control-Allow-Origin", "*"); });
}

std::pair<int, std::string> PromoServer::Answer(const std::string& name, const httplib::Request& req) {
    auto param = [&](const char* key) { return req.get_param_value(key); };
    // Registrations and counts store nothing: "1" means only that the parameters are well formed,
    // and the log is the trace tests can check.
    if (name == "registernewappid") return {200, IsPlainWord(param("AppID")) ? "1" : "0"};
    if (name == "registerappiddeviceid")
        return {200, IsPlainWord(param("AppID")) && IsPlainWord(param("DeviceID")) ? "1" : "0"};
    if (name == "getisadenabledfromappid") {
        auto it = apps_.find(Unescape(param("AppID")));
        return {200, it != apps_.end() && it->second.enabled ? "1" : "0"};
    }
    if (name == "getcategoryidfromourappid") {
        auto it = apps_.find(Unescape(param("AppID")));
        // An unknown app still gets 200, with a pair of quotes around nothing.
        return {200, Quoted(it != apps_.end() ? it->second.category : "")};
    }
    if (name == "getallappidsfromdeviceid") {
        auto it = categories_.find(param("CategoryID"));
        // An unknown category gives an empty JSON array, not an error.
        return {200, json(it != categories_.end() ? it->second : std::vector<std::string>{}).dump()};
    }
    if (name == "getimagefromappid" || name == "getorientationfromappid") {
        auto it = apps_.find(Unescape(param("PromoAppID")));
        // Orientation shares this test, so an app without a picture gets 404 for its orientation
        // too.
        if (it == apps_.end() || it->second.picture.empty()) return {404, "no such app"};
        if (name == "getorientationfromappid") return {200, Quoted(it->second.orientation)};
        return {200, Quoted(rootUrl() + "pictures/" + it->second.picture)};
    }
    if (name == "appidclickcount" || name == "appiddeviceidconversioncount" || name == "appidimpressioncount")
        return {200, IsPlainWord(param("AppID")) && IsPlainWord(param("PromoAppID")) && IsPlainWord(param("DeviceID")) ? "1" : "0"};
    return {404, "unknown request"};
}

void PromoServer::Serve(const httplib::Request& req, httplib::Response& res, const std::string& platform) {
    std::string name = req.matches[1];
    std::string mode = FaultFor(name);
    auto [status, body] = Answer(name, req);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = replies_.find(name);
        // A canned reply replaces the status as well, so even an unknown request name can answer
        // 200. The fault is applied afterwards: reply 7 under "quoted" goes out as "7" with its
        // quotes.
        if (it != replies_.end()) status = 200, body = it->second;
    }
    Record(req, platform, name, ApplyFault(mode, req, res, status, body, "text/plain"));
}

void PromoServer::ServePicture(const httplib::Request& req, httplib::Response& res) {
    std::string file = req.matches[1];
    bool ok = false;
    std::string bytes = file.find("..") == std::string::npos ? ReadFile(options_.dataDir + "/pictures/" + file, &ok) : "";
    // A missing picture also passes through the fault, so "stall" delays the 404 as well.
    std::string outcome = ok ? ApplyFault(FaultFor("pictures"), req, res, 200, bytes, ContentTypeOf(file))
                             : ApplyFault(FaultFor("pictures"), req, res, 404, "no such picture", "text/plain");
    Record(req, "", "pictures", outcome);
}

std::string PromoServer::ApplyFault(const std::string& mode, const httplib::Request& req, httplib::Response& res,
                                    int status, std::string body, const std::string& contentType) {
    std::string type = contentType;
    if (mode == "reset") {
        // Drop the connection under the TLS layer at once, with a reset rather than a goodbye.
        int fd = SSL_get_fd(req.ssl);
        // Linger on with zero seconds makes the later close discard unsent data and send a reset.
        // httplib still owns the descriptor, so it is shut down here but not closed.
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        shutdown(fd, SHUT_RDWR);
        return "reset";
    }
    if (mode == "stall") {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.stallSeconds);
        while (std::chrono::steady_clock::now() < until) {
            {
                // The lock covers just the flag check, not the sleep, so other requests go on
                // meanwhile. After the wait the normal reply is still sent, and logged as, say,
                // "stall 200".
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } else if (mode == "5xx") {
        status = 503, body = "<html><body><h1>503 Service Unavailable</h1></body></html>", type = "text/html";
    } else if (mode == "5xx-body") {
        status = 500;
    } else if (mode == "garbage") {
        // The fixed seed gives the same bytes for each request, so a failing test can be repeated.
        std::mt19937 random(1234);
        body.resize(4096);
        for (char& c : body) c = static_cast<char>(random() & 0xFF);
        status = 200, type = "application/octet-stream";
    } else if (mode == "oversized" || mode == "oversized-chunked") {
        auto big = std::make_shared<std::string>(size_t(3) << 20, 'x');
        if (mode == "oversized") {
            res.status = 200;
            res.set_content(*big, "text/plain");
        } else {
            res.status = 200;
            // The provider runs after this handler has returned, so it shares ownership of `big`
            // and keeps its own position. 3 MiB in 64 KiB pieces takes 48 writes; the next call
            // finds `at` at the end and finishes. A failed write returns false, which ends the
            // transfer.
            res.set_chunked_content_provider("text/plain", [big, at = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (at >= big->size()) {
                    sink.done();
                    return true;
                }
                size_t n = std::min<size_t>(64 * 1024, big->size() - at);
                bool written = sink.write(big->data() + at, n);
                at += n;
                return written;
            });
        }
        // Returns early because the common ending below would replace the large body.
        return mode;
    } else if (mode == "quoted") {
        body = Quoted(body);
    } else if (mode == "http-picture") {
        // Only the scheme of the first address changes; a body without one goes out as it is.
        if (body.find("https://") != std::string::npos) body.replace(body.find("https://"), 8, "http://");
    } else if (mode == "truncated-gif") {
        // The declared length is that of the cut body, so the transfer itself looks complete: 1001
        // bytes become 500.
        body = body.substr(0, body.size() / 2);
    } else if (mode == "huge-gif") {
        // The status stays as passed in, and the swap happens for whichever request name carries
        // the mode, not just pictures.
        body = hugeGif_, type = "image/gif";
    } else if (mode == "many-frames-gif") {
        body = manyFramesGif_, type = "image/gif";
    }
    res.status = status;
    res.set_content(body, type.c_str());
    return mode.empty() ? std::to_string(status) : mode + " " + std::to_string(status);
}

// A fault set for the name itself wins over "*". The result is a copy, since the map may change
// once the lock is released.
std::string PromoServer::FaultFor(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.find(name);
    if (it != faults_.end()) return it->second;
    it = faults_.find("*");
    return it != faults_.end() ? it->second : "";
}

bool PromoServer::SetFault(const std::string& request, const std::string& mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mode == "none") {
        // Erasing a name lets a "*" fault apply to it again; "none" does not exempt it. Clearing a
        // name that has no fault also succeeds.
        faults_.erase(request);
        return true;
    }
    for (const std::string& m : FaultModes())
        if (m == mode) {
            faults_[request] = mode;
            return true;
        }
    return false;
}

void PromoServer::SetReply(const std::string& request, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[request] = body;
}

void PromoServer::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    replies_.clear();
    log_.clear();
}

std::vector<std::string> PromoServer::LogLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void PromoServer::Record(const httplib::Request& req, const std::string& platform, const std::string& name,
                         const std::string& outcome) {
    json line;
    json params = json::object();
    // When a parameter is repeated, the last value is the one logged.
    for (const auto& [key, value] : req.params) params[key] = value;
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbered and appended under one lock, so "n" matches the line's place in the log; it starts
    // again at 1 after Clear.
    line["n"] = log_.size() + 1;
    line["platform"] = platform;
    line["request"] = name;
    line["target"] = req.target;
    line["params"] = params;
    line["outcome"] = outcome;
    // Clients can send bytes that are not UTF-8, on which dump would throw by default; they are
    // replaced instead.
    log_.push_back(line.dump(-1, ' ', false, json::error_handler_t::replace));
    if (options_.echo) std::cout << log_.back() << std::endl;
}

// No fault is applied here, so a server with a "*" fault can still be steered and cleared.
void PromoServer::Admin(const httplib::Request& req, httplib::Response& res) {
    std::string what = req.matches[1];
    std::string request = req.get_param_value("request");
    if (what == "fault") {
        std::string mode = req.get_param_value("mode");
        if (request.empty() || !SetFault(request, mode)) {
            res.status = 400;
            res.set_content("unknown fault mode '" + mode + "' (or no request named)\n", "text/plain");
            return;
        }
    } else if (what == "reply") {
        if (request.empty()) {
            res.status = 400;
            res.set_content("no request named\n", "text/plain");
            return;
        }
        // An absent body parameter sets an empty reply; only "clear" removes a reply again.
        SetReply(request, req.get_param_value("body"));
    } else if (what == "clear") {
        Clear();
    } else if (what == "log") {
        std::string text;
        for (const std::string& l : LogLines()) text += l + "\n";
        res.set_content(text, "application/x-ndjson");
        return;
    } else {
        res.status = 404;
        res.set_content("unknown admin request\n", "text/plain");
        return;
    }
    res.set_content("ok\n", "text/plain");
}

}  // namespace hr::tools
