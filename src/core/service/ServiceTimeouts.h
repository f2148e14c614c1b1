// How long one service exchange may take in each of its phases, in milliseconds, and the two limits that
// bound the whole exchange however its bytes arrive.
#pragma once

namespace Service {

// An answer that has been arriving for longer than its receive limit must have brought at least this
// many bytes per second since then. The slowest lines still in use (a GSM data call at 9.6 kbit/s, about
// 1,200 bytes a second; GPRS and old modems several times that) stay an order of magnitude above it, and
// the allowance of one whole receive limit covers a server that sends its header and then works on the
// body. What falls below it is a trickle: a byte, a header line or a "100 Continue" now and then.
inline constexpr int kMinAnswerBytesPerSecond = 100;

// No exchange lasts longer than this, whatever arrives. The largest real answer, 399 records (well under
// a megabyte), takes about a minute and a half even at 10 kB a second.
inline constexpr int kExchangeCeilingMs = 120000;

struct ServiceTimeouts {
    int resolveMs;  // looking up the host name
    int connectMs;  // opening the connection
    int sendMs;     // writing the request
    int receiveMs;  // waiting for the answer's next bytes
    // From the answer's first byte, once `receiveMs` has passed, the answer must keep up this rate on
    // average, counted from the end of that allowance.
    int minBytesPerSecond = kMinAnswerBytesPerSecond;
    int ceilingMs = kExchangeCeilingMs;  // the whole exchange, from its start
};

inline constexpr ServiceTimeouts kLoginTimeouts{5000, 6000, 5000, 10000};
inline constexpr ServiceTimeouts kSingleSearchTimeouts{5000, 6000, 5000, 10000};
inline constexpr ServiceTimeouts kBatchSearchTimeouts{5000, 6000, 5000, 10000};

}  // namespace Service
