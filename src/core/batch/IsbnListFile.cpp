#include "batch/IsbnListFile.h"

#include "isbn/NormalizeIsbn.h"
#include "files/ReadFile.h"
#include "text/TextFileEncoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace Batch {

namespace {

using Decode::TextEncoding;

std::u16string_view Trimmed(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The numbers of a list's lines sorted by number, the lines of one number in their order: an LSD radix
// sort, which streams through memory where a hash of a million numbers would miss the cache on each.
struct NumberedLine {
    std::uint64_t number;
    std::size_t line;
};

void SortByNumber(std::vector<NumberedLine>& lines) {
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    std::uint64_t largest = 0;
    for (const NumberedLine& numbered : lines)
        largest = std::max(largest, numbered.number);
    std::vector<NumberedLine> other(lines.size());
    for (int shift = 0; shift < 64 && (largest >> shift) != 0; shift += kBits) {
        std::vector<std::size_t> starts(kBuckets + 1, 0);
        for (const NumberedLine& numbered : lines)
            ++starts[((numbered.number >> shift) & (kBuckets - 1)) + 1];
        for (std::size_t bucket = 1; bucket <= kBuckets; ++bucket)
            starts[bucket] += starts[bucket - 1];
        for (const NumberedLine& numbered : lines)
            other[starts[(numbered.number >> shift) & (kBuckets - 1)]++] = numbered;
        lines.swap(other);
    }
}

// The keys of a list's lines, line by line, and which lines repeat a key an earlier line took: whole
// keys are compared, and the first line of a key wins. A key of thirteen digits (every ISBN) is held as
// its number, which stands for exactly that text and needs no string of its own, and its repeats are
// found once every line is in; any other key is held as its text and a repeat is told at once.
class TakenKeys {
  public:
    void Reserve(std::size_t keys) { numbered_.reserve(keys); }

    // Takes the key of `text`, line `line` (numbered from 0, in order); false when the key is known to
    // have been taken before.
    bool Take(std::u16string_view text, std::size_t line) {
        if (const std::optional<std::uint64_t> number = Isbn::ListKeyNumber(text)) {
            numbered_.push_back({*number, line});
            return true;
        }
        std::u16string key = Isbn::ListKey(text);
        if (key.size() == 13 &&
            std::all_of(key.begin(), key.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            std::uint64_t number = 0;
            for (const char16_t digit : key)
                number = number * 10 + static_cast<std::uint64_t>(digit - u'0');
            numbered_.push_back({number, line});
            return true;
        }
        return texts_.insert(std::move(key)).second;
    }

    // The lines of `lines` whose key an earlier line took, left out.
    template <typename Line>
    void LeaveOutRepeats(std::vector<Line>& lines) {
        SortByNumber(numbered_);
        std::vector<bool> repeat(lines.size(), false);
        for (std::size_t k = 1; k < numbered_.size(); ++k) {
            if (numbered_[k].number == numbered_[k - 1].number)
                repeat[numbered_[k].line] = true;
        }
        numbered_.clear();
        std::size_t kept = 0;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            if (repeat[line])
                continue;
            if (kept != line)
                lines[kept] = std::move(lines[line]);
            ++kept;
        }
        lines.resize(kept);
    }

  private:
    std::vector<NumberedLine> numbered_;
    std::unordered_set<std::u16string> texts_;
};

// Gathers the lines of a file fed in pieces, in code units of the file's encoding (bytes, or UTF-16
// units): a line ends at CR LF, CR or LF, and holds at most kLongestListLine bytes of the file.
template <typename Unit>
class LineCutter {
  public:
    explicit LineCutter(std::function<void(std::basic_string_view<Unit>, bool cut)> onLine)
        : onLine_(std::move(onLine)) {
        line_.reserve(kMaxUnits);
    }

    void Feed(std::basic_string_view<Unit> piece) {
        std::size_t from = 0;
        if (afterCr_ && !piece.empty()) {
            afterCr_ = false;
            if (piece.front() == Unit('\n'))
                from = 1;
        }
        while (from < piece.size()) {
            std::size_t end = from;
            while (end < piece.size() && piece[end] != Unit('\r') && piece[end] != Unit('\n'))
                ++end;
            const std::size_t room = kMaxUnits - std::min(kMaxUnits, line_.size());
            line_.append(piece.substr(from, std::min(room, end - from)));
            cut_ = cut_ || end - from > room;
            if (end == piece.size())
                return;
            EndLine();
            from = end + 1;
            if (piece[end] == Unit('\r')) {
                if (from == piece.size())
                    afterCr_ = true;
                else if (piece[from] == Unit('\n'))
                    ++from;
            }
        }
    }

    void Finish() {
        if (!line_.empty() || cut_)
            EndLine();
    }

  private:
    static constexpr std::size_t kMaxUnits = kLongestListLine / sizeof(Unit);

    void EndLine() {
        onLine_(line_, cut_);
        line_.clear();
        cut_ = false;
    }

    std::function<void(std::basic_string_view<Unit>, bool)> onLine_;
    std::basic_string<Unit> line_;
    bool cut_ = false;
    bool afterCr_ = false;
};

// Takes decoded lines into the list by the rules of the file: trimmed, long enough, and once per key.
class ListBuilder {
  public:
    // About `lines` lines are coming: room for them at once, up to a million (a file of blank lines has
    // many line ends and no entry; the list grows past that as it needs).
    ListBuilder(bool dedupe, std::size_t lines) : dedupe_(dedupe) {
        constexpr std::size_t kMostReserved = std::size_t{1} << 20;
        lines_.reserve(std::min(lines, kMostReserved));
        if (dedupe_)
            keys_.Reserve(std::min(lines, kMostReserved));
    }

    void Take(std::u16string line, bool cut) {
        if (cut) {
            // A line cut at the bound may end in half a character.
            if (!line.empty() && (line.back() == u'\uFFFD' || (line.back() >= 0xD800 && line.back() < 0xDC00)))
                line.pop_back();
        }
        const std::u16string_view entry = Trimmed(line);
        if (entry.size() <= 4)
            return;
        if (dedupe_ && !keys_.Take(line, lines_.size()))
            return;
        lines_.emplace_back(entry);
    }

    std::vector<std::u16string> Lines() && {
        if (dedupe_)
            keys_.LeaveOutRepeats(lines_);
        return std::move(lines_);
    }

  private:
    bool dedupe_;
    TakenKeys keys_;
    std::vector<std::u16string> lines_;
};

// The pieces of a file, one after the other into `take`; false when a read fails.
using PieceSource = std::function<bool(const std::function<void(std::string_view)>& take)>;

IsbnListRead ReadPieces(const PieceSource& pieces, bool dedupe) {
    IsbnListRead read;
    Decode::TextEncodingSniffer sniffer;
    // About one line per LF (or per CR, in a file of CR line ends), and one more after the last.
    std::size_t feeds = 0;
    std::size_t returns = 0;
    if (!pieces([&](std::string_view piece) {
            sniffer.Feed(piece);
            feeds += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
            returns += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\r'));
        }))
        return read;
    const std::size_t lineEnds = std::max(feeds, returns);
    const TextEncoding encoding = sniffer.Decide();
    if (encoding == TextEncoding::NotText) {
        read.outcome = ListOutcome::NotText;
        return read;
    }

    ListBuilder list(dedupe, lineEnds + 1);
    std::size_t skip = sniffer.MarkLength();
    const auto unmarked = [&skip](std::string_view piece) {
        const std::size_t n = std::min(skip, piece.size());
        skip -= n;
        return piece.substr(n);
    };
    bool whole = false;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        LineCutter<char16_t> lines(
            [&list](std::u16string_view line, bool cut) { list.Take(std::u16string(line), cut); });
        std::string odd;  // a byte of a unit that the next piece completes
        std::string bytes;
        whole = pieces([&](std::string_view piece) {
            bytes.assign(odd);
            bytes.append(unmarked(piece));
            odd.assign(bytes, bytes.size() - bytes.size() % 2, std::string::npos);
            bytes.resize(bytes.size() - odd.size());
            lines.Feed(Decode::DecodeText(bytes, encoding));
        });
        lines.Finish();
    } else {
        LineCutter<char> lines(
            [&list, encoding](std::string_view line, bool cut) { list.Take(Decode::DecodeText(line, encoding), cut); });
        whole = pieces([&](std::string_view piece) { lines.Feed(unmarked(piece)); });
        lines.Finish();
    }
    if (!whole)
        return read;
    read.outcome = ListOutcome::Read;
    read.lines = std::move(list).Lines();
    return read;
}

}  // namespace

std::vector<std::u16string> WithoutDuplicates(std::vector<std::u16string> lines) {
    TakenKeys keys;
    keys.Reserve(lines.size());
    std::size_t kept = 0;
    for (std::u16string& line : lines) {
        if (!keys.Take(line, kept))
            continue;
        if (&lines[kept] != &line)
            lines[kept] = std::move(line);
        ++kept;
    }
    lines.resize(kept);
    keys.LeaveOutRepeats(lines);
    return lines;
}

IsbnListRead ReadIsbnList(std::string_view bytes, bool dedupe) {
    return ReadPieces(
        [bytes](const std::function<void(std::string_view)>& take) {
            take(bytes);
            return true;
        },
        dedupe);
}

IsbnListRead ReadIsbnListFile(const std::string& path, bool dedupe) {
    const Files::OpenedFile opened = Files::OpenRegularFile(path);
    IsbnListRead refused;
    if (opened.outcome != Files::OpenOutcome::Opened) {
        refused.outcome = opened.outcome == Files::OpenOutcome::NotRegularFile ? ListOutcome::NotRegularFile
                                                                                : ListOutcome::CannotOpen;
        return refused;
    }
    const int fd = opened.fd;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // Read twice in pieces: once to tell the encoding, once for the lines. A file that grows meanwhile
    // gives what the second reading finds.
    std::string buffer(std::size_t{1} << 20, '\0');
    const PieceSource pieces = [fd, &buffer](const std::function<void(std::string_view)>& take) {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return false;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
    };
    return ReadPieces(pieces, dedupe);
}

}  // namespace Batch
