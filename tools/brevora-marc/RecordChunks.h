// A file of records read in pieces that end where a record ends, for brevora-marc's file modes.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace BrevoraMarc {

// A file read in pieces that end where a record ends (after 0x1D or a line feed), so that the records
// of the whole file are the records of its pieces in turn. The buffer is used again for every piece.
class RecordChunks {
  public:
    // False with the system's reason when the file cannot be opened.
    bool Open(const std::string& path, std::string& why) {
        file_.reset(std::fopen(path.c_str(), "rb"));
        if (!file_) {
            why = std::strerror(errno);
            return false;
        }
        return true;
    }

    // The next piece, empty at the end of the file. False with the system's reason when reading fails
    // (a folder, for instance, opens but cannot be read).
    bool Next(std::string_view& piece, std::string& why) {
        // What the last piece did not take moves to the front.
        std::memmove(buffer_.data(), buffer_.data() + taken_, filled_ - taken_);
        filled_ -= taken_;
        taken_ = 0;
        while (true) {
            if (!ended_) {
                const std::size_t read =
                    std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, file_.get());
                filled_ += read;
                if (filled_ < buffer_.size()) {
                    if (std::ferror(file_.get())) {
                        why = std::strerror(errno);
                        return false;
                    }
                    ended_ = true;
                }
            }
            taken_ = ended_ ? filled_ : Boundary();
            if (taken_ > 0 || ended_)
                break;
            buffer_.resize(buffer_.size() * 2);  // one record longer than the buffer: room for it
        }
        piece = std::string_view(buffer_.data(), taken_);
        return true;
    }

  private:
    // Just after the last record end in the buffer; 0 when it holds none.
    std::size_t Boundary() const {
        for (std::size_t at = filled_; at > 0; --at) {
            const char c = buffer_[at - 1];
            if (c == '\x1D' || c == '\n')
                return at;
        }
        return 0;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::vector<char> buffer_ = std::vector<char>(std::size_t{4} << 20);
    std::size_t filled_ = 0;
    std::size_t taken_ = 0;
    bool ended_ = false;
};

}  // namespace BrevoraMarc
