#include "support/Platform.h"

namespace loopback {

bool RunsUnderWine() {
    return false;
}

}  // namespace loopback
