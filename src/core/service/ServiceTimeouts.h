// How long one service exchange may take in each of its phases, in milliseconds.
#pragma once

namespace Service {

struct ServiceTimeouts {
    int resolveMs;  // looking up the host name
    int connectMs;  // opening the connection
    int sendMs;     // writing the request
    int receiveMs;  // waiting for the answer's next bytes
};

inline constexpr ServiceTimeouts kLoginTimeouts{5000, 6000, 5000, 10000};
inline constexpr ServiceTimeouts kSingleSearchTimeouts{5000, 6000, 5000, 10000};
inline constexpr ServiceTimeouts kBatchSearchTimeouts{5000, 6000, 5000, 10000};

}  // namespace Service
