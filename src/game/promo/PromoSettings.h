// Where the cross-promotion talks to and what it calls itself: read from the run settings (filled by
// the executable from --promo-base, --promo-ca and the environment), with this game's own values as
// defaults. The server's address in particular is set per deployment: without one the client talks
// to a name that never resolves, and its chain ends quietly at the first request.
//
//   promo.base           the server's root address, "https://.../"; the platform's path follows it
//   promo.base.android   the whole Android base address (default: root + "prod_Android/")
//   promo.base.ios       the whole iOS base address (default: root + "prod/")
//   promo.store.android  the Android store page prefix, ending in "id="
//   promo.store.ios      the iOS store page prefix, ending in "app/id"
//   promo.app.android    this game's Android package name
//   promo.app.ios        this game's iOS store number (unset: the iOS build must give it)
//   promo.ca             a file of certificate authorities to trust instead of the system's (tests)
//   promo.timeout        seconds a request may take, connecting included (default 20)
#pragma once

#include <string>

namespace hr::game {

struct PromoSettings {
    static constexpr const char* kDefaultRoot = "https://promo.holdrun.invalid/";

    static std::string BaseUrl(bool android);       ///< ends in "/"
    static std::string StorePrefix(bool android);
    static std::string OwnAppID(bool android);      ///< this game's store identifier
    static std::string CaFile();
    static double TimeoutSeconds();
};

}  // namespace hr::game
