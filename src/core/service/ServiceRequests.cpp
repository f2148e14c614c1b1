/*
 * Turns login and search parameters into complete GET URLs, as UTF-16 text; nothing is sent from
 * here. The caller makes the acquisition part and the cache buster first and passes them in, so
 * the builders just append them as they stand. Login encodes the raw credentials itself, while
 * both searches read the encoded ones from the session, which must therefore be filled before a
 * search.
 */
#include "service/ServiceRequests.h"

#include "service/Session.h"
#include "text/TextCodecs.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace Service {

namespace {

// Widens byte by byte without decoding, so it is right only for ASCII such as the digits passed
// here.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string_view SearchKindKey(SearchKind kind) {
    switch (kind) {
        case SearchKind::Isbn:
            return u"isbn";
        case SearchKind::Title:
            return u"ztming";
        case SearchKind::SeriesTitle:
            return u"SeriesName";
    }
    // Reached only if `kind` holds a value outside the three enumerators.
    return u"isbn";
}

std::u16string_view AcquisitionFilter(bool acceptAcquisitionWithoutStandard, bool acquisitionOnly) {
    if (acquisitionOnly) {
        return u"&caifang=2";
    }
    if (acceptAcquisitionWithoutStandard) {
        return u"&caifang=1";
    }
    return u"";
}

// Each thread seeds its own engine once, so calls need no lock.
std::u16string MakeCacheBuster() {
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<float> distribution(0.0F, 1.0F);
    const float value = distribution(engine);
    // Zero has to leave here: its logarithm is minus infinity, which cannot be cast to an int.
    if (!(value > 0.0F)) {
        return u"0";
    }
    // Seven significant digits in plain decimal notation, without trailing zeros.
    const int decimals = 6 - static_cast<int>(std::floor(std::log10(value)));
    // 0.0123 has a floored logarithm of -2, so 8 decimals give "0.01230000", trimmed below to
    // "0.0123".
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    std::string digits = text;
    if (digits.starts_with("1")) {
        return u"0.9999999";  // rounding reached 1, which the value never is
    }
    while (digits.ends_with('0'))
        digits.pop_back();
    if (digits.ends_with('.'))
        digits.pop_back();
    return Ascii(digits);
}

std::u16string LoginUrl(std::u16string_view baseUrl, std::u16string_view user, std::u16string_view password,
                        std::u16string_view cacheBuster) {
    std::u16string url(baseUrl);
    url.append(u"?uid=").append(Decode::UrlEncode(user));
    url.append(u"&pwd=").append(Decode::UrlEncode(password));
    url.append(u"&key=login&rnd=").append(cacheBuster);
    return url;
}

std::u16string SingleSearchUrl(const Session& session, std::u16string_view acquisition, SearchKind kind,
                               std::u16string_view text, long long limit, std::u16string_view cacheBuster) {
    std::u16string url(session.ServiceBaseUrl());
    // The credentials are appended as stored; encoding them again would turn each "%" into "%25".
    url.append(u"?uid=").append(session.ServiceUser());
    url.append(u"&pwd=").append(session.ServicePassword());
    // Brings its own leading "&", so an empty filter leaves no stray separator.
    url.append(acquisition);
    url.append(u"&key=").append(SearchKindKey(kind));
    url.append(u"&value=").append(Decode::UrlEncode(text));
    url.append(u"&size=").append(Ascii(std::to_string(limit)));
    url.append(u"&rnd=").append(cacheBuster);
    return url;
}

std::u16string BatchSearchUrl(const Session& session, std::u16string_view acquisition,
                              std::u16string_view isbnEntry, std::u16string_view cacheBuster) {
    std::u16string url(session.ServiceBaseUrl());
    url.append(u"?uid=").append(session.ServiceUser());
    url.append(u"&pwd=").append(session.ServicePassword());
    url.append(acquisition);
    // Encoding keeps an "&" inside the entry from starting a new parameter.
    url.append(u"&key=isbn&value=").append(Decode::UrlEncode(isbnEntry));
    url.append(u"&size=").append(Ascii(std::to_string(kBatchRecordLimit)));
    url.append(u"&rnd=").append(cacheBuster);
    return url;
}

}  // namespace Service
