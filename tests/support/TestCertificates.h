#pragma once

#include <string>

#include "support/LoopbackServer.h"

namespace loopback {

struct PemCertificate {
    std::string chain;       // the server certificate, then the certificates that issued it
    std::string privateKey;  // the server certificate's key
};

// A certificate of the given kind for "localhost", made with OpenSSL once per process.
const PemCertificate& TestCertificate(Certificate kind);

}  // namespace loopback
