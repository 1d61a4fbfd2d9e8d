#pragma once

#include <string_view>

namespace hshield::page {

// The Content-Security-Policy header every page-set response carries. The page's scripts, style
// sheets, fonts, images and workers (the text operations' thread) come from the page origin only
// (images also from data: and blob: addresses, which the page makes itself); nothing is inline.
// Connections reach the page origin only, which in the program is the page set in memory:
// nothing leaves the machine. No forms, frames, plug-ins or <base>, and no one may frame the page.
// The end-to-end harness's static server reads this text from here (e2e/lib/static-server.ts):
// keep it a run of adjacent string literals.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; worker-src 'self'; style-src 'self'; font-src "
    "'self'; img-src 'self' data: blob:; connect-src 'self'; form-action 'none'; frame-src "
    "'none'; frame-ancestors 'none'; base-uri 'none'; object-src 'none'";

}  // namespace hshield::page
