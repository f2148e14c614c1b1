// brevora-marc's --add-fields: the library's own fields, read from a template file of MARC text lines, added
// to every record before it is written.
#pragma once

#include "template/FieldTemplate.h"

#include <cstddef>
#include <optional>
#include <string>

namespace BrevoraMarc {

class AddedFields {
  public:
    // Reads the template at `path`; false with why (in words) when it cannot be used.
    bool Read(const std::string& path, std::string& trouble);
    // `record` with the fields added (as it is when there is no template); `index` is its place in the
    // file, from 0, for {seq:N}. Throws Decode::RecordError as WithTemplateFields does.
    std::u16string To(std::u16string record, Decode::RecordEncoding counts, std::size_t index) const;
    // Whether a template was read: without one, To gives every record as it is.
    bool Any() const { return template_.has_value(); }

  private:
    std::optional<Templates::FieldTemplate> template_;
    std::u16string date_;  // today, YYYYMMDD
};

}  // namespace BrevoraMarc
