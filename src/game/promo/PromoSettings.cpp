// Reading the promotion's run settings.
#include "game/promo/PromoSettings.h"

#include "platform/Settings.h"

namespace hr::game {
namespace {
// Looks up each setting at the moment it is asked for and keeps no copy, so a changed setting
// takes effect on the next call. Base addresses pass through WithSlash, which lets paths be
// appended directly and leaves an empty address empty.
std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}
}  // namespace

std::string PromoSettings::BaseUrl(bool android) {
    std::string root = WithSlash(Settings::Get("promo.base", kDefaultRoot));
    // The root only feeds the default, so a platform's own setting replaces the whole address.
    return android ? WithSlash(Settings::Get("promo.base.android", root + "prod_Android/"))
                   : WithSlash(Settings::Get("promo.base.ios", root + "prod/"));
}

std::string PromoSettings::StorePrefix(bool android) {
    return android ? Settings::Get("promo.store.android", "https://play.google.com/store/apps/details?id=")
                   : Settings::Get("promo.store.ios", "https://apps.apple.com/app/id");
}

std::string PromoSettings::OwnAppID(bool android) {
    return android ? Settings::Get("promo.app.android", "com.holdrun.game") : Settings::Get("promo.app.ios", "");
}

std::string PromoSettings::CaFile() { return Settings::Get("promo.ca", ""); }

double PromoSettings::TimeoutSeconds() {
    double t = Settings::GetNumber("promo.timeout", 20);
    // Zero and negative values fall back to 20, so callers get a positive limit.
    return t > 0 ? t : 20;
}

}  // namespace hr::game
