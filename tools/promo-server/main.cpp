// promo-server: serves the promotion protocol over HTTPS for tests and local play.
//
//   promo-server [--data DIR] [--state DIR] [--port N] [--stall S] [--fault NAME=MODE ...]
//   promo-server --draw-pictures DIR      (draws the data folder's pictures into DIR and exits)
//
// Once listening it prints one line, "promo-server: listening on https://127.0.0.1:PORT/ ca FILE",
// then one JSON line per request. Clients trust FILE (the server's own authority) to verify it.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Drawings.h"
#include "PromoServer.h"

namespace {

volatile sig_atomic_t g_stop = 0;

std::string DrawPictures(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make " + dir + ": " + ec.message();
    struct Picture {
        const char* name;
        std::string bytes;
    };
    Picture pictures[] = {
        {"skyhop.gif", hr::tools::DrawHopGif(200, 300, 24, 0)},
        {"duskhop.gif", hr::tools::DrawHopGif(200, 300, 24, 1)},
        {"glide.gif", hr::tools::DrawGlideGif(300, 200, 24)},
        {"tiles.png", hr::tools::DrawTilesPng(300, 200)},
        {"stack.png", hr::tools::DrawStackPng(200, 300)},
    };
    for (const Picture& p : pictures) {
        std::ofstream out(dir + "/" + p.name, std::ios::binary | std::ios::trunc);
        out << p.bytes;
        if (!out.flush()) return "cannot write " + dir + "/" + p.name;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"promo-server: the cross-promotion protocol over HTTPS, for tests and local play"};
    hr::tools::PromoServerOptions options;
    options.dataDir = std::string(HR_PROMO_DATA_DIR);
    options.stateDir = (std::filesystem::temp_directory_path() / ("promo-server-" + std::to_string(getpid()))).string();
    std::vector<std::string> faults;
    std::string drawDir;
    app.add_option("--data", options.dataDir, "Folder with apps.json and pictures/");
    app.add_option("--state", options.stateDir, "Folder the certificates are written to");
    app.add_option("--port", options.port, "Port to listen on (0, the default, picks a free one)");
    app.add_option("--stall", options.stallSeconds, "Seconds a stalled request waits (default 5)");
    app.add_option("--fault", faults, "A fault mode from the start: NAME=MODE");
    app.add_option("--draw-pictures", drawDir, "Draw the promoted apps' pictures into a folder and exit");
    CLI11_PARSE(app, argc, argv);

    if (!drawDir.empty()) {
        std::string err = DrawPictures(drawDir);
        if (!err.empty()) std::cerr << "promo-server: " << err << "\n";
        return err.empty() ? 0 : 1;
    }

    signal(SIGPIPE, SIG_IGN);  // a client hanging up must not end the server
    hr::tools::PromoServer server(options);
    for (const std::string& f : faults) {
        size_t eq = f.find('=');
        if (eq == std::string::npos || !server.SetFault(f.substr(0, eq), f.substr(eq + 1))) {
            std::cerr << "promo-server: --fault " << f << ": expected NAME=MODE with a known mode\n";
            return 2;
        }
    }
    if (std::string err = server.Start(); !err.empty()) {
        std::cerr << "promo-server: " << err << "\n";
        return 1;
    }
    std::cout << "promo-server: listening on " << server.rootUrl() << " ca " << server.caFile() << std::endl;
    signal(SIGTERM, [](int) { g_stop = 1; });
    signal(SIGINT, [](int) { g_stop = 1; });
    while (!g_stop) usleep(50 * 1000);
    server.Stop();
    return 0;
}
