#pragma once

#include <string>

#include "support/LoopbackServer.h"

// Answers of a broken or hostile site, for the loopback novel site's chapter faults.
enum class HostileAnswer {
    None,
    EndlessBody,   // 200 without a length, data as fast as the connection carries, up to 2 GB
    Trickle,       // 200 without a length, one byte every 200 ms for ten minutes
    RedirectLoop,  // a redirect to a page that redirects to itself
    HugeHeader,    // a 1 MB header line before the chapter page
    GzipBomb,      // "Content-Encoding: gzip", under 1 MB that would inflate to about 100 MB
};

// The reply for kind; a redirect loop goes to loopPath, which LoopReply answers.
loopback::Reply HostileReply(HostileAnswer kind, const std::string& page,
                             const std::string& loopPath);
// The answer at loopPath: a redirect to itself.
loopback::Reply LoopReply(const std::string& loopPath);

// A gzip member whose deflate data stands for `zeros` zero bytes, made of fixed-code blocks:
// about 160 times smaller than what it inflates to.
std::string GzipOfZeros(std::size_t zeros);
