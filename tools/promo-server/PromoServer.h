// A promotion server for tests and local play: the cross-promotion protocol over HTTPS, served from a
// data folder (apps.json and pictures/), with a certificate for 127.0.0.1 signed by an authority of
// its own, a log of every request, and fault modes switched per request name:
//
//   reset              the connection is dropped before any reply
//   stall              no reply until the stall time (longer than any client time-out) has passed
//   5xx                503 with an HTML error page
//   5xx-body           500 with the normal reply as its body
//   garbage            200 with 4 KiB of random bytes
//   oversized          200 with a 3 MiB body of declared length
//   oversized-chunked  the same, chunked, with no length announced
//   quoted             the normal reply wrapped in double quotes ("1" becomes "\"1\"")
//   http-picture       picture addresses (getimagefromappid) start with http:// instead of https://
//   truncated-gif      pictures are cut off halfway
//   huge-gif           pictures are a GIF of 4096 x 2048 pixels
//   many-frames-gif    pictures are a GIF of 250 frames
//
// Request names are the protocol's path words ("registernewappid", ...), "pictures" for picture
// files, or "*" for all of them. Tests steer a running server through GETs under /_admin/:
//   /_admin/fault?request=NAME&mode=MODE   (mode "none" clears it)
//   /_admin/reply?request=NAME&body=TEXT   (a 200 reply with this body instead of the data's answer)
//   /_admin/clear                          (faults, replies and the log)
//   /_admin/log                            (the requests so far, one JSON object per line)
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace hr::tools {

struct PromoServerOptions {
    std::string dataDir;           ///< holds apps.json and pictures/
    std::string stateDir;          ///< certificates are written here
    std::string host = "127.0.0.1";
    int port = 0;                  ///< 0 picks a free one
    double stallSeconds = 5;       ///< how long a stalled request waits
    bool echo = true;              ///< print each request's log line on stdout
};

class PromoServer {
public:
    explicit PromoServer(PromoServerOptions options);
    ~PromoServer();

    /// Reads the data, writes the certificates, binds and starts serving on a thread of its own.
    /// Returns "" or what went wrong.
    std::string Start();
    void Stop();

    int port() const { return port_; }
    std::string rootUrl() const;  ///< "https://127.0.0.1:PORT/"
    std::string caFile() const { return caFile_; }

    /// Sets the fault of a request name ("none" clears); false for an unknown mode.
    bool SetFault(const std::string& request, const std::string& mode);
    void SetReply(const std::string& request, const std::string& body);
    void Clear();
    std::vector<std::string> LogLines() const;

    static const std::vector<std::string>& FaultModes();

private:
    struct App {
        bool enabled = false;
        std::string category;
        std::string picture;
        std::string orientation;
    };
    std::string LoadData();
    void Route();
    void Serve(const httplib::Request& req, httplib::Response& res, const std::string& platform);
    void ServePicture(const httplib::Request& req, httplib::Response& res);
    void Admin(const httplib::Request& req, httplib::Response& res);
    // The protocol's answer to one request: status and body.
    std::pair<int, std::string> Answer(const std::string& name, const httplib::Request& req);
    // Applies `mode` to a reply about to go out; returns the outcome for the log.
    std::string ApplyFault(const std::string& mode, const httplib::Request& req, httplib::Response& res, int status,
                           std::string body, const std::string& contentType);
    std::string FaultFor(const std::string& name) const;
    void Record(const httplib::Request& req, const std::string& platform, const std::string& name,
                const std::string& outcome);

    PromoServerOptions options_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::unique_ptr<std::thread> thread_;
    int port_ = 0;
    std::string caFile_;
    std::map<std::string, App> apps_;
    std::map<std::string, std::vector<std::string>> categories_;
    std::string hugeGif_, manyFramesGif_;

    mutable std::mutex mutex_;  // everything below
    std::map<std::string, std::string> faults_;
    std::map<std::string, std::string> replies_;
    std::vector<std::string> log_;
    bool stopping_ = false;
};

}  // namespace hr::tools
