#include "batch/IsbnListFile.h"

#include "batch/NormalizeIsbn.h"
#include "text/TextCodecs.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <unordered_set>

namespace Batch {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8 holding at least one character beyond ASCII: a GBK file almost
// never is (its trail bytes rarely follow the lead bytes' pattern for long).
bool LooksLikeUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80U) || next > (k == 1 ? high : 0xBFU))
                return false;
        }
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The keys taken so far, compared whole. A key of thirteen digits (every ISBN) is held as its number,
// which stands for exactly that text and needs no string of its own; any other key as its text.
class TakenKeys {
  public:
    explicit TakenKeys(std::size_t expected) { numbers_.reserve(expected); }

    // False when the key was taken before.
    bool Take(std::u16string key) {
        if (key.size() == 13 &&
            std::all_of(key.begin(), key.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            std::uint64_t number = 0;
            for (const char16_t digit : key)
                number = number * 10 + static_cast<std::uint64_t>(digit - u'0');
            return numbers_.insert(number).second;
        }
        return texts_.insert(std::move(key)).second;
    }

  private:
    std::unordered_set<std::uint64_t> numbers_;
    std::unordered_set<std::u16string> texts_;
};

}  // namespace

IsbnListRead ReadIsbnList(std::string_view bytes, bool dedupe) {
    IsbnListRead read;
    if (bytes.find('\0') != std::string_view::npos)
        return read;  // no text file
    read.readable = true;
    bool utf8 = bytes.starts_with(kUtf8Mark);
    if (utf8)
        bytes.remove_prefix(kUtf8Mark.size());
    else
        utf8 = LooksLikeUtf8(bytes);

    // At most one line per line end, and one more after the last.
    const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                   std::count(bytes.begin(), bytes.end(), '\r'));
    read.lines.reserve(lineEnds + 1);
    TakenKeys keys(dedupe ? lineEnds + 1 : 0);
    std::size_t from = 0;
    while (from < bytes.size()) {
        // CR and LF are never part of a multi-byte character in GBK or UTF-8: lines split on the bytes.
        const std::size_t end = std::min(bytes.find_first_of("\r\n", from), bytes.size());
        const std::string_view piece = bytes.substr(from, end - from);
        from = end + (bytes.substr(end).starts_with("\r\n") ? 2 : 1);

        const std::u16string line = utf8 ? Decode::BytesToText(piece) : Decode::GbkToText(piece);
        const std::u16string_view entry = Trimmed(line);
        if (entry.size() <= 4)
            continue;
        if (dedupe && !keys.Take(Decode::NormalizeIsbn(line)))
            continue;
        read.lines.emplace_back(entry);
    }
    return read;
}

IsbnListRead ReadIsbnListFile(const std::string& path, bool dedupe) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // Read in large pieces; a file that is still growing gives what was there when it was read.
    std::string bytes;
    std::string piece(std::size_t{1} << 20, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return {};
    return ReadIsbnList(bytes, dedupe);
}

}  // namespace Batch
