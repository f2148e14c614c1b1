#include "AddedFields.h"

#include "files/ReadFile.h"
#include "marc/MarcText.h"
#include "text/TextCodecs.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace BrevoraMarc {

bool AddedFields::Read(const std::string& path, std::string& trouble) {
    const Files::SmallFile file = Files::ReadSmallFile(path, std::size_t{1} << 20);
    if (file.outcome != Files::OpenOutcome::Opened) {
        trouble = file.outcome == Files::OpenOutcome::NotRegularFile ? "it is not a regular file"
                                                                      : std::strerror(file.error ? file.error : EIO);
        return false;
    }
    if (file.tooLarge) {
        trouble = "it is larger than 1 MB";
        return false;
    }
    bool gbk = false;
    std::size_t badLine = 0;
    const std::optional<std::u16string> text = Decode::MarcTextOfBytes(file.bytes, gbk, badLine);
    if (!text) {
        trouble = "line " + std::to_string(badLine) + " holds bytes that are not UTF-8 (nor is the file GBK)";
        return false;
    }
    std::u16string error;
    Templates::FieldTemplate read = Templates::ReadFieldTemplate(*text, error);
    if (!error.empty()) {
        trouble = Decode::TextToUtf8(error);
        return false;
    }
    template_ = std::move(read);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[9] = {};
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    date_ = Decode::BytesToText(day);
    return true;
}

std::u16string AddedFields::To(std::u16string record, Decode::RecordEncoding counts, std::size_t index) const {
    if (!template_)
        return record;
    return Templates::WithTemplateFields(record, counts, *template_, {date_, index});
}

}  // namespace BrevoraMarc
