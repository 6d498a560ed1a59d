// The one error type of the reference host: a message a user can act on.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrel::host {

struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace kestrel::host
