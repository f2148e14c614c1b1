// brevora-marc: looks at a file of ISO 2709 records with the desktop program's own routines.
//
//   brevora-marc [--encoding gbk|utf-8] rows|text|danchen|jinpan FILE
//
// Output is UTF-8. A record that cannot be read (for rows: also one without a title, which the desktop
// program would not list) gives one line on standard error and the tool goes on.
// Exit status: 0 every record read, 1 some could not be read, 2 the file could not be opened (or usage).

#include "Decode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

namespace {

enum class Mode { Rows, Text, Danchen, Jinpan };

struct Options {
    Mode mode = Mode::Rows;
    Decode::FileEncoding encoding = Decode::FileEncoding::Gbk;
    std::string file;
};

constexpr std::string_view kUsage =
    "usage: brevora-marc [--encoding gbk|utf-8] rows|text|danchen|jinpan FILE\n"
    "  rows     one line per record: title, ISBN/ISSN, author, date, price, tab-separated\n"
    "  text     each record as MARC text lines, an empty line between records\n"
    "  danchen  the Danchen paste text of each record, one record per line\n"
    "  jinpan   the Jinpan paste text of each record, one record per line\n"
    "  --encoding  how the file's bytes become record text: gbk (default) or utf-8\n";

std::optional<Mode> ModeNamed(std::string_view name) {
    if (name == "rows") return Mode::Rows;
    if (name == "text") return Mode::Text;
    if (name == "danchen") return Mode::Danchen;
    if (name == "jinpan") return Mode::Jinpan;
    return std::nullopt;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    bool haveMode = false;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view encoding;
        if (arg == "--encoding" && i + 1 < argc) {
            encoding = argv[++i];
        } else if (arg.starts_with("--encoding=")) {
            encoding = arg.substr(std::strlen("--encoding="));
        } else if (!haveMode) {
            const auto mode = ModeNamed(arg);
            if (!mode) return std::nullopt;
            options.mode = *mode;
            haveMode = true;
            continue;
        } else if (!haveFile) {
            options.file = arg;
            haveFile = true;
            continue;
        } else {
            return std::nullopt;
        }
        if (encoding == "gbk" || encoding == "GBK") {
            options.encoding = Decode::FileEncoding::Gbk;
        } else if (encoding == "utf-8" || encoding == "UTF-8" || encoding == "utf8") {
            options.encoding = Decode::FileEncoding::Utf8;
        } else {
            return std::nullopt;
        }
    }
    if (!haveMode || !haveFile) return std::nullopt;
    return options;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& why) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> chunk(1 << 20);
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        bytes.append(chunk.data(), got);
    }
    if (std::ferror(file.get())) {
        why = std::strerror(errno);  // a folder, for instance, opens but cannot be read
        return std::nullopt;
    }
    return bytes;
}

// A record that reads but has no title: the desktop program lists no row for it.
struct NoRow {};

// Collects output and hands it to stdout in large pieces.
class Output {
public:
    ~Output() { Flush(); }
    void Append(std::u16string_view text) { buffer_ += Decode::TextToUtf8(text); }
    void Append(std::string_view bytes) { buffer_ += bytes; }
    void EndRecord() {
        if (buffer_.size() >= kChunk) Flush();
    }
    void Flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    std::string buffer_;
};

// Writes one record in the chosen form; throws RecordError when the record cannot be read.
void WriteRecord(Mode mode, std::u16string_view record, std::size_t number, Output& out) {
    switch (mode) {
        case Mode::Rows: {
            std::string failure;
            const Decode::ResultRow row = Decode::BuildResultRow(record, &failure);
            if (!failure.empty()) throw Decode::RecordError(failure);
            // The desktop program adds no row for a record without a title; neither does this tool.
            if (row[Decode::kTitleColumn].empty()) throw NoRow();
            for (std::size_t column = Decode::kTitleColumn; column <= Decode::kPriceColumn; ++column) {
                if (column != Decode::kTitleColumn) out.Append(std::string_view("\t"));
                out.Append(row[column]);
            }
            out.Append(std::string_view("\n"));
            break;
        }
        case Mode::Text: {
            const std::u16string text = Decode::MarcToDisplayText(record);
            if (number > 1) out.Append(std::string_view("\r\n\r\n"));
            out.Append(text);
            break;
        }
        case Mode::Danchen:
            out.Append(Decode::MarcToDanchenPaste(Decode::MarcToDisplayText(record)));
            out.Append(std::string_view("\n"));
            break;
        case Mode::Jinpan:
            out.Append(Decode::MarcToJinpanPaste(record));
            out.Append(std::string_view("\n"));
            break;
    }
}

// One line on standard error, after the output of the records before it.
void Report(Output& out, std::size_t number, const std::string& what) {
    out.Flush();
    std::fflush(stdout);
    std::cerr << "brevora-marc: record " << number << ' ' << what << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    std::string why;
    const auto bytes = ReadWholeFile(options->file, why);
    if (!bytes) {
        std::cerr << "brevora-marc: cannot open " << options->file << ": " << why << '\n';
        return 2;
    }

    Output out;
    std::size_t number = 0;
    std::size_t written = 0;
    bool allRead = true;
    for (const std::string_view piece : Decode::SplitRecordFile(*bytes)) {
        ++number;
        const std::u16string record = Decode::RecordFileText(piece, options->encoding);
        try {
            WriteRecord(options->mode, record, written + 1, out);
            ++written;
        } catch (const Decode::RecordError& e) {
            Report(out, number, std::string("cannot be read: ") + e.what());
            allRead = false;
        } catch (const NoRow&) {
            Report(out, number, "gives no row: it has no title");
            allRead = false;
        }
        out.EndRecord();
    }
    if (options->mode == Mode::Text && written > 0) out.Append(std::string_view("\r\n"));
    out.Flush();
    return allRead ? 0 : 1;
}
